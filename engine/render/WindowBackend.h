// The desktop backend: an SDL window with an OpenGL ES 3 context, real frame
// time, pointer input from the mouse (left button) or the first touch, focus
// and minimise as focus and pause, the frame limiter for the application's
// target frame rate, and the sound device.
#pragma once

#include <memory>

#include "engine/platform/EngineConfig.h"

namespace engine {

class GlRenderer;

class WindowBackend : public Backend {
public:
    explicit WindowBackend(const EngineConfig& config);
    ~WindowBackend() override;

    double NextFrameDelta() override;
    bool PollEvents() override;
    void Present() override;
    bool IsHeadless() const override { return false; }

    // The rate the limiter holds the loop to, 0 to leave pacing to the swap:
    // with vertical sync, frames follow the display unless the target asks
    // for fewer on purpose; without it, the target, else the display's rate
    // (60 when unknown). `screenRate` is the refresh rate the screen reports
    // to the game, which the game's default target copies.
    static int PacingRate(int target, int screenRate, int displayHz, bool vsync);

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    uint64_t lastCounter_ = 0;
    bool fingerDown_ = false;
    bool vsync_ = false;
    int displayHz_ = 0;
};

}  // namespace engine
