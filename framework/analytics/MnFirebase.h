// Where the mobile app backend SDK starts. Its start-up and event calls do
// nothing in this game; what matters is its place in the hub: order -20 of
// InitAfterSceneLoad, the stage's first order, which yields once to the
// main thread's task pump so that every later order of the stage starts a
// pump pass after the first scene has loaded, not inside the engine's
// after-scene callback.
#pragma once

#include <any>
#include <string>

#include "engine/async/Task.h"

namespace Brightloom {

class MnFirebase {
public:
    static void Register();
    // Yields once, then completes.
    static engine::Task<void> InitAfterSceneLoad(std::any value);
    static void LogEvent(const std::string& name);
    static void InitFirebase_App();
    static void InitFirebase_Crashlytics();
    static void InitFirebase_Analytics();
};

}  // namespace Brightloom
