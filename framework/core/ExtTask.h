// Waits expressed as tasks on the engine's clock: until a condition holds, a
// number of frames, a number of seconds. Every wait watches the shared
// cancellation source `globalToken`, so cancelling it ends all pending waits
// at once (cancelled, without their callbacks). CaptureErrors turns a failed
// task into exception entries in the log; Skip marks a task that is started
// and deliberately left running. All of it runs on the main thread: waits
// poll on the engine's per-frame wait tick and resume in the task pump.
#pragma once

#include <exception>
#include <functional>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace Brightloom {

class ExtTask {
public:
    // Cancels the current source (except in batch mode) and starts a new one.
    static void ResetGlobalToken();

    // The task is started and nobody waits for it; its result and failure
    // are dropped.
    template <class T>
    static void Skip(const engine::Task<T>&) {}

    // Waits for `task` and logs each failure it carries (every inner failure
    // of a combined task) as one exception entry. Never fails itself; a
    // cancelled task has no failure and logs nothing.
    static engine::Task<void> CaptureErrors(engine::Task<void> task);

    // Evaluates `predicate` at once and then every `sleep` milliseconds of
    // real time until it holds; then calls `call`.
    static engine::Task<void> WaitUntil(std::function<bool()> predicate, int sleep = 100,
                                        std::function<void()> call = {});
    // WaitFrames(1) ends in the next frame, WaitFrames(0) at once.
    static engine::Task<void> WaitFrames(int delayFrames = 1, int sleep = 1,
                                         std::function<void()> call = {});
    // Ends in the first frame whose time is strictly past the start time plus
    // `delaySeconds`; a scaled wait stands still while the time scale is 0.
    static engine::Task<void> WaitSeconds(float delaySeconds = 0, bool unscaled = false,
                                          std::function<void()> call = {});
    // Already complete: awaiting it goes on in the same call.
    static engine::Task<void> WaitInstant();

    // Continues at the next pass of the main thread's task pump, one frame
    // later; never cancelled.
    static engine::Task<void> Yield();
    // `milliseconds` of real time; bound to `token` if one is given.
    static engine::Task<void> Delay(int milliseconds, engine::CancellationToken token = {});

    // Writes one exception entry per failure, unwrapping combined failures.
    static void LogFailures(std::exception_ptr error);

    static inline engine::CancellationSource globalToken;
};

}  // namespace Brightloom
