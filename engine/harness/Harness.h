// Drives the engine from C++ tests: boots headless into a fresh temporary data
// and cache folder, builds objects from JSON strings, steps frames or seconds,
// acts as the player (pointer, UI clicks, pause, focus) and captures the log.
// Destroying the harness shuts the engine down and resets the static state of
// every layer, so every test starts clean, in any order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"

namespace engine {

struct HarnessOptions {
    double frameTime = 1.0 / 60.0;
    uint64_t seed = 1;
    std::string firstScene;  // empty: start with an empty scene
    bool boot = true;        // false: call Boot() yourself after adding hooks
    bool consoleLog = false;
    std::string dataDir;   // empty: a fresh folder, removed with the harness
    std::string cacheDir;  // the same for the cache folder
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;

    void Boot();

    SceneObject& Instantiate(const std::string& json);
    void LoadScene(const std::string& json);
    // Writes a resource file below a temporary resources folder that shadows
    // nothing: tests that need their own templates or assets use it.
    void WriteResource(const std::string& path, const std::string& contents);

    void Step(int frames = 1);
    void StepSeconds(double seconds);

    // Screen fractions: (0, 0) bottom left, (1, 1) top right.
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp();
    bool Click(const std::string& objectPath);
    void Pause(bool paused);
    void Focus(bool focused);

    LogCapture& Logs() { return *capture_; }
    // The running test's journal of callbacks, for components that note what
    // they saw. Emptied when a harness is made; it stays alive past the
    // harness's teardown, so objects destroyed by the teardown may still
    // write to it.
    static std::vector<std::string>& Journal();
    const std::string& DataDir() const { return dataDir_; }
    const std::string& CacheDir() const { return cacheDir_; }
    const std::string& Root() const { return root_; }

private:
    HarnessOptions options_;
    std::string root_, dataDir_, cacheDir_, resourcesDir_;
    std::unique_ptr<LogCapture> capture_;
    Vector2 pointer_{0, 0};  // where the pointer was last put, in pixels
};

}  // namespace engine
