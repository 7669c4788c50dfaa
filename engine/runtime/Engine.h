// The frame loop and start-up. Boot passes the start-up points in their fixed
// order, calling the hooks the application added for each, and loads the
// first scene between them. Frame runs one frame in this order:
//  1. advance time, sample input, dispatch UI pointer events;
//  2. start pass;
//  3. fixed steps of 0.02 s scaled time: FixedUpdate, physics, triggers;
//  4. Update, routines, tweens, main-thread task pump, LateUpdate, start pass;
//  5. render (window backend only);
//  6. end of frame: deferred destroys, then a requested scene load.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class HttpTransport;

enum class StartupPoint {
    SubsystemRegistration,
    AfterAssembliesLoaded,
    BeforeSplashScreen,
    BeforeSceneLoad,
    AfterSceneLoad,
    DefaultStart,
};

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

class Engine {
public:
    static void AddStartupHook(StartupPoint point, std::function<void()> hook);
    // Creates the real window backend; set by the render module.
    static void SetWindowBackendFactory(
        std::function<std::unique_ptr<Backend>(const EngineConfig&)> factory);

    static void Boot(const EngineConfig& config);
    static void Frame();
    static bool IsBooted();
    static bool ShouldQuit();
    static const EngineConfig& Config();
    static Backend& GetBackend();

    // Ends the run: the quitting notification, then subsystems shut down.
    static void Shutdown();
    // Returns the static state of every layer to its start: runs every reset
    // registered with StaticState (tests; the program boots once).
    static void Reset();
};

}  // namespace engine
