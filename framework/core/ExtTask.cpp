/*
 * Builds the waits as polling loops on top of Delay, which runs on unscaled time, so polling goes
 * on while game time stands still. WaitSeconds delegates to WaitUntil, while WaitFrames has its
 * own loop. Both loops fetch the token anew for each delay and test the shared source before the
 * first check and again before the callback. CaptureErrors sits around other tasks and passes
 * their failures to LogFailures.
 */
#include "framework/core/ExtTask.h"

#include <cstdint>
#include <stdexcept>

#include "engine/async/TaskWaits.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/platform/Application.h"

namespace Brightloom {

namespace {

const bool resetRegistered = engine::StaticState::OnReset(
    engine::ResetStage::Services, [] { ExtTask::globalToken = engine::CancellationSource(); });

void ThrowIfGlobalCancelled() {
    if (ExtTask::globalToken.IsCancellationRequested()) throw engine::TaskCanceledException();
}

}  // namespace

void ExtTask::ResetGlobalToken() {
    // The old source is cancelled before it is replaced, since delays already pending hold its
    // token. In batch mode they are left to finish, and their loops take the new source's token at
    // the next delay.
    if (!engine::Application::IsBatchMode() && !globalToken.IsCancellationRequested())
        globalToken.Cancel();
    globalToken = engine::CancellationSource();
}

void ExtTask::LogFailures(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const engine::AggregateException& combined) {
        // Combined failures can be nested, so each inner one goes through the same unwrapping
        // until a single exception is left to log.
        for (const auto& inner : combined.Errors()) LogFailures(inner);
    } catch (...) {
        engine::Log::Exception(std::current_exception());
    }
}

engine::Task<void> ExtTask::CaptureErrors(engine::Task<void> task) {
    if (!task.IsValid()) {
        engine::Log::Exception(std::invalid_argument("ExtTask:CaptureErrors:task:null"));
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (const engine::TaskCanceledException&) {
        // Cancelled through a token: nothing failed, nothing to report.
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) LogFailures(failure);
}

engine::Task<void> ExtTask::WaitUntil(std::function<bool()> predicate, int sleep,
                                      std::function<void()> call) {
    if (!predicate) throw std::invalid_argument("ExtTask:WaitUntil:predicate:null");
    ThrowIfGlobalCancelled();
    while (!predicate()) co_await Delay(sleep, globalToken.Token());
    // Catches a cancellation that arrived while the predicate was turning true, so the callback
    // does not run after it.
    ThrowIfGlobalCancelled();
    if (call) call();
}

engine::Task<void> ExtTask::WaitFrames(int delayFrames, int sleep, std::function<void()> call) {
    // WaitUntil's loop written out with the frame test: the framework's tick
    // waits so every frame, and a nested task with a predicate object would
    // cost two coroutine frames and a function object each time.
    const int64_t endFrame = static_cast<int64_t>(engine::Time::frameCount) + delayFrames - 1;
    ThrowIfGlobalCancelled();
    // Started in frame 100, WaitFrames(1) has endFrame 100, waits once and ends in frame 101.
    // WaitFrames(0) has endFrame 99 and skips the loop. The 64-bit sum cannot overflow for a large
    // delayFrames.
    while (static_cast<int64_t>(engine::Time::frameCount) <= endFrame)
        co_await Delay(sleep, globalToken.Token());
    ThrowIfGlobalCancelled();
    if (call) call();
}

engine::Task<void> ExtTask::WaitSeconds(float delaySeconds, bool unscaled,
                                        std::function<void()> call) {
    if (unscaled) {
        // The end time is fixed once, so late polls do not add up. With a delay of 0 the strict
        // comparison still waits until the clock moves on.
        const double endTime = engine::Time::unscaledTime + delaySeconds;
        co_await WaitUntil([endTime] { return engine::Time::unscaledTime > endTime; }, 1);
    } else {
        const double endTime = engine::Time::time + delaySeconds;
        co_await WaitUntil([endTime] { return engine::Time::time > endTime; }, 1);
    }
    if (call) call();
}

engine::Task<void> ExtTask::WaitInstant() {
    return engine::Task<void>::CompletedTask();
}

engine::Task<void> ExtTask::Yield() {
    return engine::TaskWaits::Frames(1);
}

engine::Task<void> ExtTask::Delay(int milliseconds, engine::CancellationToken token) {
    // Dividing by 1000.0 keeps the fraction: 1 gives 0.001 seconds, where integer division would
    // give 0.
    return engine::TaskWaits::Seconds(milliseconds / 1000.0, engine::TimeKind::Unscaled, token);
}

}  // namespace Brightloom
