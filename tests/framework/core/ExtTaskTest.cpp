/*
 * Checks in which frame the ExtTask waits complete, and how they end when cancelled or when a
 * callback throws. Time is virtual and moves only when the harness steps, so a test starts a wait,
 * steps, and compares the completion frame or time with its start. The waits share one global
 * cancellation source: cancelling it ends the pending ones, and new ones too until
 * ResetGlobalToken replaces it. CaptureErrors turns failures into log entries.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "framework/core/ExtTask.h"

using namespace Brightloom;
using engine::Task;
using engine::Time;

namespace {

uint64_t Frame() {
    return Time::frameCount;
}

// Steps until `task` completes (at most `limit` frames) and returns the frame
// it completed in, or 0 if it did not.
uint64_t StepUntilDone(engine::Harness& h, const Task<void>& task, int limit = 600) {
    // The check comes before each step, so a task that is already complete costs no frame and the
    // loop stops in the very frame that completed it. The limit keeps a wait that never ends from
    // hanging the test; 600 frames are ten virtual seconds.
    for (int i = 0; i < limit && !task.IsCompleted(); ++i) h.Step();
    return task.IsCompleted() ? Frame() : 0;
}

}  // namespace

TEST(ExtTask, WaitUntilWithATruePredicateCompletesAtOnceAndCalls) {
    engine::Harness h;
    int calls = 0;
    Task<void> wait = ExtTask::WaitUntil([] { return true; }, 100, [&] { ++calls; });
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_EQ(calls, 1);
}

TEST(ExtTask, WaitUntilPollsEverySleepOfRealTime) {
    engine::Harness h;  // 60 frames per second of virtual time
    int evaluations = 0;
    bool ready = false;
    Task<void> wait = ExtTask::WaitUntil([&] {
        ++evaluations;
        return ready;
    });
    h.StepSeconds(1.0);
    // One evaluation happens in the call itself and then about ten follow in one second, roughly
    // 11 in all. The bounds leave room for delays that end on frame boundaries, while polling per
    // frame would give about 60.
    EXPECT_GE(evaluations, 9);
    EXPECT_LE(evaluations, 12) << "about once per 100 ms, not once per frame";
    ready = true;
    EXPECT_NE(StepUntilDone(h, wait), 0u);
}

TEST(ExtTask, WaitFramesEndsInTheFrameItNames) {
    struct Case {
        int frames;
        uint64_t after;  // frames after the start frame; 0 = synchronously
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{10, 10}}) {
        engine::Harness h;
        // Moves away from frame 0, so an absolute frame number cannot pass for a relative one:
        // WaitFrames(3) started in frame 4 must end in frame 7.
        h.Step(4);
        const uint64_t start = Frame();
        uint64_t calledIn = 0;
        Task<void> wait = ExtTask::WaitFrames(c.frames, 1, [&] { calledIn = Frame(); });
        if (c.after == 0) {
            EXPECT_TRUE(wait.IsCompleted()) << c.frames;
            // With zero frames the callback has already run when WaitFrames returns, so no step is
            // made in this case.
            EXPECT_EQ(calledIn, start);
            continue;
        }
        EXPECT_EQ(StepUntilDone(h, wait), start + c.after) << "WaitFrames(" << c.frames << ")";
        EXPECT_EQ(calledIn, start + c.after);
    }
}

TEST(ExtTask, WaitSecondsZeroEndsInALaterFrameNotAtOnce) {
    engine::Harness h;
    const uint64_t start = Frame();
    Task<void> wait = ExtTask::WaitSeconds(0);
    EXPECT_FALSE(wait.IsCompleted());
    // Even a wait of no length passes through one frame, whereas WaitFrames(0) completes inside
    // the call.
    EXPECT_EQ(StepUntilDone(h, wait), start + 1);
}

TEST(ExtTask, AScaledWaitStandsStillWhileTimeIsFrozen) {
    engine::Harness h;
    Time::timeScale = 0;
    bool called = false;
    Task<void> scaled = ExtTask::WaitSeconds(2, false, [&] { called = true; });
    Task<void> unscaled = ExtTask::WaitSeconds(2, true);
    h.StepSeconds(1.9);
    EXPECT_FALSE(unscaled.IsCompleted());
    // Brings the real time to 2.1 s, just past the two seconds of the unscaled wait.
    h.StepSeconds(0.2);
    EXPECT_TRUE(unscaled.IsCompletedSuccessfully()) << "real time ran on";
    h.StepSeconds(10);
    EXPECT_FALSE(scaled.IsCompleted());
    EXPECT_FALSE(called);

    Time::timeScale = 1;
    // Scaled time has not moved since the wait began, so none of its two seconds are used up and
    // the full span is still due from here.
    const double resumed = Time::time;
    StepUntilDone(h, scaled);
    EXPECT_TRUE(scaled.IsCompletedSuccessfully());
    EXPECT_TRUE(called);
    EXPECT_GT(Time::time, resumed + 2);
}

TEST(ExtTask, CancellingTheGlobalSourceEndsEveryWaitCancelledWithoutItsCallback) {
    engine::Harness h;
    bool called = false;
    Task<void> frames = ExtTask::WaitFrames(100, 1, [&] { called = true; });
    Task<void> seconds = ExtTask::WaitSeconds(100, false, [&] { called = true; });
    Task<void> until = ExtTask::WaitUntil([] { return false; }, 5000, [&] { called = true; });
    ExtTask::globalToken.Cancel();
    // A single step is 1/60 s, far less than the 5000 ms between polls or the 100 frames and 100
    // seconds of the others, so only the cancellation can have ended them.
    h.Step();
    EXPECT_TRUE(frames.IsCanceled());
    EXPECT_TRUE(seconds.IsCanceled());
    EXPECT_TRUE(until.IsCanceled()) << "ended during its delay, not at the next poll";
    EXPECT_FALSE(called);

    Task<void> afterwards = ExtTask::WaitFrames(0);
    EXPECT_TRUE(afterwards.IsCanceled()) << "a cancelled source ends new waits at once";
}

TEST(ExtTask, ResetGlobalTokenCancelsOutsideBatchModeAndAlwaysStartsAFreshSource) {
    struct Case {
        bool batchMode;
        bool cancelsPending;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        engine::Harness h;
        engine::Application::SetBatchMode(c.batchMode);
        Task<void> pending = ExtTask::WaitSeconds(100);
        ExtTask::ResetGlobalToken();
        h.Step();
        // In batch mode the pending wait carries on although the source has been replaced; outside
        // it the old source is cancelled first. The checks below hold in both cases.
        EXPECT_EQ(pending.IsCanceled(), c.cancelsPending) << "batch mode " << c.batchMode;
        EXPECT_FALSE(ExtTask::globalToken.IsCancellationRequested());
        EXPECT_TRUE(ExtTask::WaitFrames(0).IsCompletedSuccessfully());
        engine::Application::ClearBatchMode();
    }
}

TEST(ExtTask, AFailingCallbackFailsItsWait) {
    engine::Harness h;
    Task<void> wait = ExtTask::WaitFrames(1, 1, [] { throw std::runtime_error("callback broke"); });
    StepUntilDone(h, wait);
    EXPECT_TRUE(wait.IsFaulted());
}

TEST(ExtTask, CaptureErrorsLogsEveryFailureOfACombinedTaskAndSucceeds) {
    engine::Harness h;
    // The text is taken by value, because the coroutine uses it after its first suspension. A
    // reference to the temporary string made for the call would be dangling by then.
    auto fail = [](std::string text) -> Task<void> {
        co_await ExtTask::WaitFrames(1);
        throw std::runtime_error(text);
    };
    // The two failures and one success are combined, so the test shows that both errors are
    // logged, in the order given, and not just the first one.
    Task<void> combined = engine::WhenAll({fail("first"), fail("second"), ExtTask::WaitFrames(1)});
    Task<void> captured = ExtTask::CaptureErrors(combined);
    StepUntilDone(h, captured);
    EXPECT_TRUE(captured.IsCompletedSuccessfully());
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Exception),
              (std::vector<std::string>{"first", "second"}));
}

TEST(ExtTask, CaptureErrorsOfASucceededOrCancelledTaskLogsNothing) {
    engine::Harness h;
    EXPECT_TRUE(ExtTask::CaptureErrors(ExtTask::WaitInstant()).IsCompletedSuccessfully());
    // A cancelled task counts as no error: the wrapper itself ends successfully instead of passing
    // the cancellation on.
    EXPECT_TRUE(ExtTask::CaptureErrors(Task<void>::FromCanceled()).IsCompletedSuccessfully());
    EXPECT_EQ(h.Logs().Count(engine::LogType::Exception), 0u);
}

TEST(ExtTask, WaitInstantContinuesInTheSameCall) {
    engine::Harness h;
    bool continued = false;
    auto body = [](bool& flag) -> Task<void> {
        co_await ExtTask::WaitInstant();
        flag = true;
    };
    // The flag is passed by reference, which is sound because `continued` outlives the coroutine.
    // No step is made, so the line after co_await must have run within this call.
    Task<void> run = body(continued);
    EXPECT_TRUE(continued);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST(ExtTask, YieldContinuesAtTheNextFramesPump) {
    engine::Harness h;
    const uint64_t start = Frame();
    Task<void> yielded = ExtTask::Yield();
    EXPECT_FALSE(yielded.IsCompleted());
    EXPECT_EQ(StepUntilDone(h, yielded), start + 1);
}
