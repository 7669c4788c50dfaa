#include <gtest/gtest.h>

#include "../core/Probe.h"
#include "engine/core/Routine.h"
#include "engine/core/Instantiate.h"
#include "engine/harness/Harness.h"
#include "engine/base/Time.h"

using namespace engine;
using enginetest::Probe;

namespace {

Routine Steps(std::vector<std::string>& log, double wait) {
    log.push_back("begin@" + std::to_string(Time::frameCount));
    co_await WaitForSeconds(wait);
    log.push_back("after@" + std::to_string(Time::frameCount));
    co_await WaitForNextFrame{};
    log.push_back("end@" + std::to_string(Time::frameCount));
}

Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await WaitForNextFrame{};
    }
}

}  // namespace

TEST(Routine, RunsSynchronouslyToFirstWaitThenNextFrame) {
    Harness h;
    auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
    std::vector<std::string> log;
    h.Step();  // frame 1
    p.StartRoutine(Steps(log, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"begin@1"}));
    h.Step();
    h.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"begin@1", "after@2", "end@3"}));
}

TEST(Routine, ScaledSecondsFollowTimeScaleAndUnscaledDoNot) {
    HarnessOptions o;
    o.frameTime = 0.1;
    Harness h(o);
    auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
    bool scaled = false, unscaled = false;
    p.StartRoutine([](bool& done) -> Routine {
        co_await WaitForSeconds(0.5);
        done = true;
    }(scaled));
    p.StartRoutine([](bool& done) -> Routine {
        co_await WaitForSecondsRealtime(0.5);
        done = true;
    }(unscaled));
    Time::timeScale = 0;
    h.Step(6);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(unscaled);
    Time::timeScale = 1;
    h.Step(5);
    EXPECT_TRUE(scaled);
}

TEST(Routine, WaitUntilChecksFromNextFrame) {
    Harness h;
    auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
    bool gate = true, done = false;
    p.StartRoutine([](bool& g, bool& d) -> Routine {
        co_await WaitUntil([&] { return g; });
        d = true;
    }(gate, done));
    EXPECT_FALSE(done);
    h.Step();
    EXPECT_TRUE(done);
}

TEST(Routine, StoppedByDeactivationAndDestroyButNotByDisabling) {
    Harness h;
    auto& o = SceneObject::Create("O");
    auto& p = o.AddComponent<Probe>("p");
    int ticks = 0;
    p.StartRoutine(Forever(ticks));
    p.SetEnabled(false);
    h.Step(2);
    EXPECT_EQ(ticks, 3) << "disabling the component keeps its routines";
    o.SetActive(false);
    h.Step(2);
    EXPECT_EQ(ticks, 3) << "deactivating the object ends them";
    o.SetActive(true);
    h.Step(2);
    EXPECT_EQ(ticks, 3) << "and they do not come back";

    int other = 0;
    p.StartRoutine(Forever(other));
    Destroy(o);
    h.Step(3);
    EXPECT_EQ(other, 2) << "destroy waits for the end of the frame, then the routine ends";
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST(Routine, ParentDeactivationStopsChildRoutines) {
    Harness h;
    auto& root = SceneObject::Create("R");
    auto& child = SceneObject::Create("C", &root.GetTransform());
    auto& p = child.AddComponent<Probe>("c");
    int ticks = 0;
    p.StartRoutine(Forever(ticks));
    root.SetActive(false);
    h.Step(2);
    EXPECT_EQ(ticks, 1);
}

TEST(Routine, ARoutineMayDeactivateItsOwnObject) {
    Harness h;
    auto& o = SceneObject::Create("O");
    auto& p = o.AddComponent<Probe>("p");
    int after = 0;
    p.StartRoutine([](SceneObject& self, int& a) -> Routine {
        co_await WaitForNextFrame{};
        self.SetActive(false);
        ++a;  // the routine goes on to its next wait, then ends
        co_await WaitForNextFrame{};
        ++a;
    }(o, after));
    h.Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST(Routine, StopRoutineByHandleAndStopAll) {
    Harness h;
    auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
    int a = 0, b = 0;
    auto ha = p.StartRoutine(Forever(a));
    p.StartRoutine(Forever(b));
    p.StopRoutine(ha);
    h.Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    p.StopAllRoutines();
    h.Step();
    EXPECT_EQ(b, 2);
}

TEST(Routine, AnExceptionEndsTheRoutineAndIsLogged) {
    Harness h;
    auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
    p.StartRoutine([]() -> Routine {
        co_await WaitForNextFrame{};
        throw std::runtime_error("boom");
    }());
    h.Step(2);
    EXPECT_EQ(h.Logs().Count(LogType::Exception), 1u);
    EXPECT_TRUE(h.Logs().Contains("boom"));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST(Routine, DoesNotStartOnAnInactiveObject) {
    Harness h;
    auto& o = SceneObject::Create("O");
    auto& p = o.AddComponent<Probe>("p");
    o.SetActive(false);
    int ticks = 0;
    auto handle = p.StartRoutine(Forever(ticks));
    EXPECT_FALSE(handle);
    EXPECT_EQ(ticks, 0);
}
