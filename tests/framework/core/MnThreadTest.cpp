/*
 * Tests how work is handed to the main thread through MnThread. ExecuteInThread queues an action
 * from whichever thread calls it, and a pump started by InitAfterSceneLoad drains the queue once
 * per frame for as long as the application plays. The fixture starts that pump, while the plain
 * tests cover the queue before the pump exists and the variant that uses a thread of its own.
 * Frames advance only through h.Step, so a test decides exactly when a drain can happen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/MainThreadQueue.h"
#include "engine/base/Time.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "framework/core/ExtTask.h"
#include "framework/core/MnThread.h"

using namespace Brightloom;

namespace {

// A booted engine whose pump runs, as after the first scene has loaded.
struct PumpFixture : ::testing::Test {
    engine::Harness h;
    // The harness member is constructed before this body runs, so the engine is booted by now. The
    // pump's task goes on until the application stops playing, so it is passed to Skip and not
    // waited for.
    PumpFixture() { ExtTask::Skip(MnThread::InitAfterSceneLoad({})); }
};

using MnThreadPump = PumpFixture;

}  // namespace

TEST_F(MnThreadPump, AnActionFromABackgroundThreadRunsOnTheMainThreadInTheNextFrame) {
    h.Step();  // the pump's first pass
    bool ranOnMain = false;
    uint64_t ranIn = 0;
    std::thread worker([&] {
        MnThread::ExecuteInThread([&] {
            ranOnMain = engine::MainThreadQueue::IsMainThread();
            ranIn = engine::Time::frameCount;
        });
    });
    // Joining first means the action is queued before the next step, and that the test doesn't
    // read the two results while the worker is still busy.
    worker.join();
    const uint64_t queuedIn = engine::Time::frameCount;
    EXPECT_EQ(ranIn, 0u) << "nothing runs on the calling thread";
    h.Step();
    EXPECT_TRUE(ranOnMain);
    // An action queued during frame 1 runs in frame 2: the next frame, not a later one.
    EXPECT_EQ(ranIn, queuedIn + 1);
}

TEST_F(MnThreadPump, ActionsRunInArrivalOrderWithinOnePass) {
    std::vector<int> order;
    // The index is captured by value because the loop variable no longer exists when the actions
    // run.
    for (int i = 0; i < 5; ++i) MnThread::ExecuteInThread([&order, i] { order.push_back(i); });
    MnThread::ExecuteInThread(nullptr);  // an empty entry is skipped
    MnThread::ExecuteInThread([&] {
        // Added during the drain: runs in the same pass.
        MnThread::ExecuteInThread([&] { order.push_back(99); });
    });
    h.Step();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
    // The empty entry and the nested action have left the queue as well.
    EXPECT_EQ(MnThread::PendingActions(), 0u);
}

TEST_F(MnThreadPump, AFailingActionIsLoggedAndThePumpGoesOn) {
    std::vector<std::string> ran;
    MnThread::ExecuteInThread([&] { ran.push_back("before"); });
    // The exception must stop at the pump: its message goes to the log and "after" still runs in
    // the same pass.
    MnThread::ExecuteInThread([] { throw std::runtime_error("sdk callback broke"); });
    MnThread::ExecuteInThread([&] { ran.push_back("after"); });
    h.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Exception),
              std::vector<std::string>{"sdk callback broke"});

    MnThread::ExecuteInThread([&] { ran.push_back("next frame"); });
    h.Step();
    EXPECT_EQ(ran.back(), "next frame");
    EXPECT_TRUE(MnThread::IsPumping());
}

TEST_F(MnThreadPump, ThePumpStopsWhenTheApplicationStopsPlaying) {
    h.Step();
    engine::Application::Quit();
    // The pump notices the quit when it next gets a turn, so one frame is needed before IsPumping
    // turns false. Actions queued after that stay unrun.
    h.Step();
    EXPECT_FALSE(MnThread::IsPumping());
    bool ran = false;
    MnThread::ExecuteInThread([&] { ran = true; });
    h.Step(3);
    EXPECT_FALSE(ran);
}

TEST(MnThread, ActionsQueuedBeforeThePumpStartsWaitForItsFirstPass) {
    engine::Harness h;
    bool ran = false;
    MnThread::ExecuteInThread([&] { ran = true; });
    h.Step(3);
    EXPECT_FALSE(ran) << "no pump yet";
    ExtTask::Skip(MnThread::InitAfterSceneLoad({}));
    EXPECT_FALSE(ran) << "the pump yields before its first pass";
    // Starting the pump runs nothing by itself; the waiting action is picked up one frame later.
    h.Step();
    EXPECT_TRUE(ran);
}

TEST(MnThread, WithoutTheMainThreadTheActionRunsOnADedicatedThread) {
    engine::Harness h;
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    MnThread::ExecuteInThread(
        [&] {
            // The id is written before the atomic flag is set, so once the waiting loop sees done,
            // ranOn holds its final value. No frame is stepped, because this path doesn't go
            // through the pump.
            ranOn = std::this_thread::get_id();
            done = true;
        },
        false, MnThread::ThreadPriority::BelowNormal);
    while (!done) std::this_thread::yield();
    EXPECT_NE(ranOn, std::this_thread::get_id());
}
