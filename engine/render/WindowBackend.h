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

private:
    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    uint64_t lastCounter_ = 0;
    bool fingerDown_ = false;
};

}  // namespace engine
