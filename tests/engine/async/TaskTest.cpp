/*
 * Tests for the engine's coroutine tasks and its main-thread queue, with frames advanced by hand.
 * Each test builds a Harness, starts coroutines that run at once up to their first unfinished
 * wait, then uses Step or Drain to run what was queued. Completing a TaskSource or cancelling a
 * token changes a task's state immediately, while the code awaiting it resumes later, in a drain.
 * The last tests follow work tied to a component or to the engine's lifetime: the shared Harness
 * journal shows what resumed, and LiveCount shows how many coroutine frames are left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/async/MainThreadQueue.h"
#include "engine/async/Task.h"
#include "engine/async/TaskWaits.h"
#include "engine/base/Time.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

Task<int> Immediate(std::vector<std::string>& log) {
    log.push_back("immediate");
    co_return 7;
}

// The log is written again after the wait, so the caller's vector must outlive the task. A result
// of 21 comes out as 42.
Task<int> Later(TaskSource<int>& source, std::vector<std::string>& log) {
    log.push_back("later:before");
    int v = co_await source.GetTask();
    log.push_back("later:after");
    co_return v * 2;
}

// Awaiting a finished task makes this a coroutine without pausing it, so the exception is already
// stored in the task when the caller receives it. That is why the message can be a reference: a
// temporary string passed in is still alive at the throw.
Task<void> Fail(const std::string& message) {
    co_await Task<void>::CompletedTask();
    throw std::runtime_error(message);
}

// The message is taken by value because the throw comes after the gate opens, when a temporary
// passed by the caller no longer exists.
Task<void> FailLater(TaskSource<void>& gate, std::string message) {
    co_await gate.GetTask();
    throw std::runtime_error(message);
}

}  // namespace

TEST(Task, StartsEagerlyAndContinuesAtOnceAfterCompletedTask) {
    Harness h;
    std::vector<std::string> log;
    Task<int> t = Immediate(log);
    EXPECT_EQ(log, (std::vector<std::string>{"immediate"}));
    ASSERT_TRUE(t.IsCompleted());
    int result = 0;
    [](Task<int> inner, int& out) -> Task<void> { out = co_await inner; }(t, result);
    EXPECT_EQ(result, 7) << "awaiting a completed task does not wait for the queue";
}

TEST(Task, LaterContinuationRunsOnTheNextDrain) {
    Harness h;
    std::vector<std::string> log;
    TaskSource<int> source;
    Task<int> t = Later(source, log);
    EXPECT_FALSE(t.IsCompleted());
    // Setting the result completes the task from GetTask, but Later itself moves on only when the
    // queue is drained by the Step below.
    source.TrySetResult(21);
    EXPECT_EQ(log.back(), "later:before") << "the continuation is queued, not run inline";
    h.Step();
    EXPECT_EQ(log.back(), "later:after");
    EXPECT_EQ(t.Result(), 42);
}

TEST(Task, CancellationEndsAWaitAsCancelled) {
    Harness h;
    CancellationSource cts;
    Task<void> wait = TaskWaits::Seconds(10, TimeKind::Scaled, cts.Token());
    bool canceled = false;
    // The task and the flag are parameters, not captures, because they must live in the
    // coroutine's own frame: the lambda object is gone at the end of this statement, while the
    // coroutine is still waiting.
    [](Task<void> w, bool& c) -> Task<void> {
        try {
            co_await w;
        } catch (const TaskCanceledException&) {
            c = true;
        }
    }(wait, canceled);
    cts.Cancel();
    // The wait is cancelled without a frame passing; its awaiter sees the exception only after the
    // Step.
    EXPECT_TRUE(wait.IsCanceled());
    h.Step();
    EXPECT_TRUE(canceled);
}

TEST(Task, AlreadyCancelledTokenFailsAtOnce) {
    Harness h;
    CancellationSource cts;
    cts.Cancel();
    EXPECT_TRUE(TaskWaits::Frames(1, cts.Token()).IsCanceled());
}

TEST(Task, WaitsFollowTheEngineClock) {
    HarnessOptions o;
    o.frameTime = 0.1;
    Harness h(o);
    Task<void> frames = TaskWaits::Frames(2);
    Task<void> scaled = TaskWaits::Seconds(0.3, TimeKind::Scaled);
    Task<void> unscaled = TaskWaits::Seconds(0.3, TimeKind::Unscaled);
    // With the scale at zero, frame counts and unscaled time still advance but scaled time stands
    // still. After four frames of 0.1 s the unscaled wait of 0.3 s is over, and the scaled one has
    // not begun to count down; it needs the three further frames run at scale 1.
    Time::timeScale = 0;
    h.Step();
    EXPECT_FALSE(frames.IsCompleted());
    h.Step();
    EXPECT_TRUE(frames.IsCompleted());
    h.Step(2);
    EXPECT_TRUE(unscaled.IsCompleted());
    EXPECT_FALSE(scaled.IsCompleted());
    Time::timeScale = 1;
    h.Step(3);
    EXPECT_TRUE(scaled.IsCompleted());
}

TEST(Task, WhenAllKeepsEveryFailure) {
    Harness h;
    TaskSource<void> gate;
    // The parts cover a failure that is there from the start, one that comes later and a success.
    // The early failure must not end the combined task, and the success must add no entry to the
    // error list, which follows the order of the parts.
    std::vector<Task<void>> parts{Fail("first"), FailLater(gate, "second"),
                                  Task<void>::CompletedTask()};
    Task<void> all = WhenAll(parts);
    EXPECT_FALSE(all.IsCompleted()) << "waits for the part that is still running";
    gate.TrySetResult();
    h.Step();
    ASSERT_TRUE(all.IsFaulted());
    try {
        all.Result();
        FAIL() << "expected an aggregate failure";
    } catch (const AggregateException& e) {
        ASSERT_EQ(e.Errors().size(), 2u);
        EXPECT_EQ(Log::Describe(e.Errors()[0]), "first");
        EXPECT_EQ(Log::Describe(e.Errors()[1]), "second");
    }
}

TEST(Task, WhenAllOfValuesKeepsOrder) {
    Harness h;
    TaskSource<int> a, b;
    Task<std::vector<int>> all = WhenAll(std::vector<Task<int>>{a.GetTask(), b.GetTask()});
    // The second source finishes first on purpose: the values must come back by position in the
    // input, not by time of completion.
    b.TrySetResult(2);
    a.TrySetResult(1);
    h.Step();
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));
}

TEST(Task, FailureAndValueStates) {
    Harness h;
    Task<void> failed = Fail("x");
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::runtime_error);
    EXPECT_TRUE(Task<int>::FromResult(3).IsCompletedSuccessfully());
    EXPECT_TRUE(Task<void>::FromCanceled().IsCanceled());
    TaskSource<int> s;
    EXPECT_TRUE(s.TrySetResult(1));
    // The refused second result leaves the first in place, so a task fetched afterwards still
    // yields 1.
    EXPECT_FALSE(s.TrySetResult(2)) << "a task completes once";
    EXPECT_EQ(s.GetTask().Result(), 1);
}

TEST(MainThreadQueue, DrainRunsActionsQueuedDuringTheDrain) {
    Harness h;
    std::vector<int> order;
    MainThreadQueue::Post([&] {
        order.push_back(1);
        MainThreadQueue::Post([&] { order.push_back(3); });
    });
    MainThreadQueue::Post([&] { order.push_back(2); });
    // The first action posts another behind the one already waiting, giving 1, 2, 3. Drain goes on
    // until the queue is empty and counts the late arrival too, hence three.
    EXPECT_EQ(MainThreadQueue::Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, SurvivesAFailingActionAndTakesWorkFromOtherThreads) {
    Harness h;
    std::atomic<int> sum{0};
    // The failing action is queued ahead of the others, so a full count of 4 x 1000 proves that
    // the drain went on after the exception.
    MainThreadQueue::Post([] { throw std::runtime_error("bad action"); });
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) MainThreadQueue::Post([&] { sum++; });
        });
    // Joining first means every post is in the queue before the Step that is expected to run them.
    for (auto& p : producers) p.join();
    h.Step();
    EXPECT_EQ(sum.load(), 4000);
    EXPECT_TRUE(h.Logs().Contains("bad action"));
}

namespace {

// Starts a task and a routine that each wait one second and then note it.
class Waiter : public Behaviour {
public:
    // The name is read from the component after the wait, so resuming this once the component is
    // destroyed would touch a dead object.
    Task<void> WaitThenNote() {
        co_await TaskWaits::Seconds(1, TimeKind::Scaled);
        Harness::Journal().push_back("task resumed on " + GetName());
    }
    Routine WaitRoutine() {
        co_await WaitForSeconds(1);
        Harness::Journal().push_back("routine resumed on " + GetName());
    }
};

// This runs outside any component, so it is still there to note how the awaited task ended after a
// reload has destroyed the Waiter.
Task<void> AwaitAndNote(Task<void> inner) {
    try {
        co_await inner;
        Harness::Journal().push_back("awaiter saw success");
    } catch (const TaskCanceledException&) {
        Harness::Journal().push_back("awaiter saw cancellation");
    }
}

}  // namespace

// Work started by a component is bound to it: a scene reload in the middle of
// the wait destroys the component, and neither its task nor its routine runs
// on it afterwards; whoever awaits the task sees it cancelled.
TEST(OwnerBoundWork, AReloadInTheMiddleOfAWaitEndsTheComponentsWork) {
    struct Case {
        bool reload;
        std::vector<std::string> journal;
        TaskStatus status;
    };
    const Case cases[] = {
        {false,
         {"task resumed on W", "awaiter saw success", "routine resumed on W"},
         TaskStatus::Succeeded},
        {true, {"awaiter saw cancellation"}, TaskStatus::Canceled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reload ? "reload" : "no reload");
        Harness h;
        auto& w = SceneObject::Create("W").AddComponent<Waiter>();
        Task<void> task = w.WaitThenNote();
        AwaitAndNote(task);
        w.StartRoutine(w.WaitRoutine());
        // The reload falls halfway through the one-second waits. In the case without a reload, the
        // further second takes the clock to 1.5 s, past the end of both.
        h.StepSeconds(0.5);
        if (c.reload) h.LoadScene(R"({"name": "Next", "objects": []})");
        h.StepSeconds(1);
        // The routine phase comes before the task pump within a frame, and the
        // awaiter's continuation runs at the drain after the task ends.
        std::vector<std::string> journal = h.Journal();
        // Both lists are sorted so that the comparison checks which notes were made and not their
        // order within a frame.
        std::sort(journal.begin(), journal.end());
        std::vector<std::string> expected = c.journal;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(task.Status(), c.status);
        // The local task handle still exists here, so the count is of coroutine frames and not of
        // handles to them.
        EXPECT_EQ(detail::TaskFrame::LiveCount(), 0u);
    }
}

// Shutdown destroys every task frame still waiting: nothing of them is left
// for the process's exit, and nothing resumes them afterwards.
TEST(OwnerBoundWork, ShutdownDestroysWaitingTaskFrames) {
    Harness h;
    TaskSource<void> never;
    auto loop = [](Task<void> gate) -> Task<void> {
        for (;;) co_await TaskWaits::Frames(1);
        co_await gate;
    };
    loop(never.GetTask());
    AwaitAndNote(never.GetTask());
    // The two are the loop and the awaiter; the tasks they wait on do not add to the count.
    EXPECT_EQ(detail::TaskFrame::LiveCount(), 2u);
    Engine::Shutdown();
    EXPECT_EQ(detail::TaskFrame::LiveCount(), 0u);
    // Completing the source now must find no one to resume: AwaitAndNote would write to the
    // journal on success as well as on cancellation.
    never.TrySetResult();
    h.Step(2);
    EXPECT_TRUE(h.Journal().empty());
}
