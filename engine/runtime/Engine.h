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

#include "engine/platform/EngineConfig.h"

namespace engine {

enum class StartupPoint {
    SubsystemRegistration,
    AfterAssembliesLoaded,
    BeforeSplashScreen,
    BeforeSceneLoad,
    AfterSceneLoad,
    DefaultStart,
};

class Engine {
public:
    static void AddStartupHook(StartupPoint point, std::function<void()> hook);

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
