// What a run is started with, and the clock and window behind the frame
// loop. The runtime boots from an EngineConfig and drives a Backend: the
// headless one (virtual clock, no window) or the window backend of render/.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class HttpTransport;

struct EngineConfig {
    bool headless = true;
    double frameTime = 1.0 / 60.0;  // headless virtual clock step
    uint64_t seed = 0;
    bool seeded = false;
    std::string dataDir;     // empty: the user's XDG data folder
    std::string cacheDir;    // empty: the user's XDG cache folder
    std::string firstScene;  // name or file; empty: build index 0 if any
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool consoleLog = true;
    std::string logFile;
    // Where the device's wall clock starts (Unix seconds); nullopt: the
    // machine's clock.
    std::optional<double> wallClockStart;
    std::string assetsDir;  // empty: found next to the executable (Folders::AssetsPath)
    // What web requests travel over; null: the network in a window, an
    // offline transport headless.
    std::shared_ptr<HttpTransport> http;
};

// The clock and window behind the loop: headless (virtual clock, no window)
// or a real window.
class Backend {
public:
    virtual ~Backend() = default;
    // Seconds since the previous frame.
    virtual double NextFrameDelta() = 0;
    // Reads window and pointer events into Input; false once the window closed.
    virtual bool PollEvents() { return true; }
    virtual void Present() {}
    virtual bool IsHeadless() const { return true; }
};

}  // namespace engine
