// The main-thread queue of the framework: any thread may hand an action to
// ExecuteInThread; a pump on the main thread runs the queued actions once per
// frame, in the order they arrived. SDK callbacks that arrive on their own
// threads come back to the main thread this way. The pump starts when the
// first scene has loaded (order -10 of LoomApp::InitAfterSceneLoad) and runs
// until the application stops; actions queued before that wait for its first
// pass.
//
// A queued action that throws is logged as an exception entry and the pump
// goes on with the next action of the same pass: one faulty callback must not
// stop every later one from reaching the main thread.
#pragma once

#include <any>
#include <cstddef>
#include <functional>

#include "engine/async/Task.h"

namespace Brightloom {

class MnThread {
public:
    enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

    static void Register();
    // Starts the pump without waiting for it, then completes.
    static engine::Task<void> InitAfterSceneLoad(std::any value);
    // The pump loop; nobody waits on it.
    static engine::Task<void> AsyncUpdate();

    // With useMainThread (every caller's choice) `call` is queued for the
    // main thread; otherwise it runs on a new dedicated thread of its own.
    static void ExecuteInThread(std::function<void()> call, bool useMainThread = true,
                                ThreadPriority priority = ThreadPriority::Normal);

    // Actions waiting for the next pass (approximate while other threads add).
    static size_t PendingActions();
    // True while the pump loop runs.
    static bool IsPumping();

private:
    static void Drain();
};

}  // namespace Brightloom
