#include <gtest/gtest.h>

#include "../core/Probe.h"
#include "engine/async/Task.h"
#include "engine/base/Time.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Routine.h"
#include "engine/harness/Harness.h"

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

// A routine waiting for a task is resumed by the scheduler alone, once, after
// the task has ended; the wait after it is honoured.
TEST(RoutineTaskWait, ResumesOnceAfterTheTaskEndsAndKeepsTheNextWait) {
    Harness h;
    auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
    TaskSource<int> source;
    std::vector<std::string> log;
    p.StartRoutine([](Task<int> task, std::vector<std::string>& out) -> Routine {
        int v = co_await task;
        out.push_back("value " + std::to_string(v) + " @" + std::to_string(Time::frameCount));
        co_await WaitForSeconds(100);
        out.push_back("after 100 s");
    }(source.GetTask(), log));
    h.Step(3);
    EXPECT_TRUE(log.empty()) << "no resume while the task is pending";
    source.TrySetResult(5);
    h.Step(10);
    EXPECT_EQ(log, (std::vector<std::string>{"value 5 @4"}));
    EXPECT_EQ(RoutineScheduler::Count(), 1u);
}

TEST(RoutineTaskWait, FailuresAndEndedTasks) {
    struct Case {
        const char* name;
        bool completeFirst;
        bool fail;
        const char* expected;
    };
    const Case cases[] = {
        {"ended before the wait goes on at once", true, false, "ok@0"},
        {"failed before the wait throws at once", true, true, "caught boom@0"},
        {"failing later throws after the failure", false, true, "caught boom@1"},
        {"succeeding later resumes after it", false, false, "ok@1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
        TaskSource<void> source;
        auto finish = [&] {
            if (c.fail)
                source.TrySetException(std::make_exception_ptr(std::runtime_error("boom")));
            else
                source.TrySetResult();
        };
        if (c.completeFirst) finish();
        std::string seen;
        p.StartRoutine([](Task<void> task, std::string& out) -> Routine {
            try {
                co_await task;
                out = "ok@" + std::to_string(Time::frameCount);
            } catch (const std::exception& e) {
                out = std::string("caught ") + e.what() + "@" + std::to_string(Time::frameCount);
            }
        }(source.GetTask(), seen));
        if (!c.completeFirst) {
            EXPECT_EQ(seen, "");
            finish();
        }
        h.Step();
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(RoutineTaskWait, AStoppedRoutineIsNotResumedByTheTask) {
    Harness h;
    auto& o = SceneObject::Create("O");
    auto& p = o.AddComponent<Probe>("p");
    TaskSource<void> source;
    bool resumed = false;
    p.StartRoutine([](Task<void> task, bool& r) -> Routine {
        co_await task;
        r = true;
    }(source.GetTask(), resumed));
    h.Step();
    o.SetActive(false);
    source.TrySetResult();
    h.Step(3);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

namespace {
template <class A>
concept RoutineMayAwait = requires(Routine::promise_type& p, A a) {
    p.await_transform(std::move(a));
};
}  // namespace

// Only the scheduler resumes a routine: an awaitable that would resume it
// from elsewhere does not compile.
static_assert(RoutineMayAwait<WaitForSeconds>);
static_assert(RoutineMayAwait<WaitUntil>);
static_assert(RoutineMayAwait<Task<int>>);
static_assert(!RoutineMayAwait<std::suspend_always>);
static_assert(!RoutineMayAwait<std::suspend_never>);

// Routines due in the same frame resume in the order they were started,
// whatever they wait for; a routine stopped by one resumed before it in the
// same pass does not run.
TEST(RoutineScheduler, DueRoutinesResumeInStartOrderAcrossWaitKinds) {
    HarnessOptions options;
    options.frameTime = 0.25;
    Harness h(options);
    auto& a = SceneObject::Create("A").AddComponent<Probe>("a");
    auto& b = SceneObject::Create("B").AddComponent<Probe>("b");
    std::vector<std::string> order;
    RoutineHandle victim;
    auto append = [](std::vector<std::string>& out, std::string name) {
        out.push_back(std::move(name));
    };
    a.StartRoutine([](auto& out, auto note) -> Routine {
        co_await WaitForSeconds(0.25);
        note(out, "scaled");
    }(order, append));
    b.StartRoutine([](auto& out, auto note, RoutineHandle& v) -> Routine {
        co_await WaitForNextFrame{};
        note(out, "next frame");
        RoutineScheduler::Stop(v);
    }(order, append, victim));
    a.StartRoutine([](auto& out, auto note) -> Routine {
        co_await WaitUntil([] { return true; });
        note(out, "until");
    }(order, append));
    victim = b.StartRoutine([](auto& out, auto note) -> Routine {
        co_await WaitForSecondsRealtime(0.25);
        note(out, "stopped before its turn");
    }(order, append));
    a.StartRoutine([](auto& out, auto note) -> Routine {
        co_await WaitForSecondsRealtime(0.25);
        note(out, "unscaled");
    }(order, append));
    h.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"scaled", "next frame", "until", "unscaled"}));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// Many routines on many owners, ending and stopped while others run: the
// dense list keeps every survivor running, in order, and deactivating one
// owner ends exactly its routines while a disabled owner keeps its own.
TEST(RoutineScheduler, StopRulesHoldAcrossManyOwners) {
    Harness h;
    std::vector<Probe*> owners;
    for (int i = 0; i < 8; ++i)
        owners.push_back(&SceneObject::Create("O" + std::to_string(i)).AddComponent<Probe>("p"));
    std::vector<int> ticks(owners.size() * 20, 0);
    for (int r = 0; r < 20; ++r)
        for (size_t o = 0; o < owners.size(); ++o)
            owners[o]->StartRoutine(Forever(ticks[r * owners.size() + o]));
    h.Step();
    owners[2]->SetEnabled(false);
    owners[3]->Owner().SetActive(false);
    owners[5]->StopAllRoutines();
    h.Step(200);  // enough ended slots for the list to compact
    for (int r = 0; r < 20; ++r)
        for (size_t o = 0; o < owners.size(); ++o) {
            int expected = (o == 3 || o == 5) ? 2 : 202;
            EXPECT_EQ(ticks[r * owners.size() + o], expected) << "owner " << o << " routine " << r;
        }
    EXPECT_EQ(RoutineScheduler::Count(), 20u * 6);
}

// Wherever in a frame a routine starts (before the routine pass, inside it
// from another routine, after it), it runs at once to its first wait and is
// resumed first in the next frame's pass, whatever it waits for.
TEST(RoutineScheduler, ARoutineStartedAnywhereInAFrameFirstResumesInTheNext) {
    enum class Where { Update, InsideThePass, LateUpdate };
    enum class Waits { NextFrame, ZeroSeconds, AlwaysTrue };
    struct Case {
        Where where;
        Waits waits;
    };
    auto body = [](Waits waits, std::vector<uint64_t>& frames) -> Routine {
        frames.push_back(Time::frameCount);
        if (waits == Waits::NextFrame) co_await WaitForNextFrame{};
        if (waits == Waits::ZeroSeconds) co_await WaitForSeconds(0);
        if (waits == Waits::AlwaysTrue) co_await WaitUntil([] { return true; });
        frames.push_back(Time::frameCount);
    };
    for (Where where : {Where::Update, Where::InsideThePass, Where::LateUpdate})
        for (Waits waits : {Waits::NextFrame, Waits::ZeroSeconds, Waits::AlwaysTrue}) {
            SCOPED_TRACE(static_cast<int>(where) * 10 + static_cast<int>(waits));
            Harness h;
            auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
            // Fillers ahead of the one started inside the pass, so that it
            // lands in the list behind the slot that started it.
            std::vector<int> ticks(3, 0);
            for (int& t : ticks) p.StartRoutine(Forever(t));
            std::vector<uint64_t> frames;
            bool started = false;
            auto start = [&] {
                if (started) return;
                started = true;
                p.StartRoutine(body(waits, frames));
            };
            if (where == Where::Update) p.onUpdate = start;
            if (where == Where::LateUpdate) p.onLateUpdate = start;
            if (where == Where::InsideThePass)
                p.StartRoutine([](auto& go) -> Routine {
                    co_await WaitForNextFrame{};
                    go();
                }(start));
            h.Step(3);
            ASSERT_EQ(frames.size(), 2u);
            EXPECT_EQ(frames[1], frames[0] + 1);
            for (int t : ticks) EXPECT_EQ(t, 4) << "the other routines ran every frame";
        }
}

// A routine that starts others while it runs keeps its own wait: each of the
// routines it started runs to its first wait inside it, and the wait each
// one began (a different kind every time) holds for that routine alone;
// due in the same frame, they resume in start order.
namespace {

void Note(std::vector<std::string>& log, const char* what) {
    log.push_back(std::string(what) + "@" + std::to_string(Time::frameCount));
}

Routine Gated(std::vector<std::string>& log, const bool& open) {
    co_await WaitUntil([&open] { return open; });
    Note(log, "gated");
}

Routine Quick(std::vector<std::string>& log) {
    Note(log, "quick");  // ends without waiting
    co_return;
}

Routine Starter(Probe& self, std::vector<std::string>& log, const bool& open) {
    co_await WaitForNextFrame{};
    self.StartRoutine(Gated(log, open));
    self.StartRoutine(Quick(log));
    co_await WaitForSeconds(0.5);
    Note(log, "starter");
}

}  // namespace

TEST(RoutineScheduler, RoutinesStartedInsideARoutineKeepTheirOwnWaits) {
    HarnessOptions options;
    options.frameTime = 0.25;
    Harness h(options);
    auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
    std::vector<std::string> log;
    bool open = false;
    p.StartRoutine(Starter(p, log, open));
    h.Step();  // frame 1: the starter starts the two others
    h.Step();  // frame 2: the gate is still shut; 0.25 s of the 0.5 s passed
    EXPECT_EQ(log, (std::vector<std::string>{"quick@1"}));
    open = true;
    h.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"quick@1", "starter@3", "gated@3"}));
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

// A condition may end its own routine while it is checked (stopping it, all
// of its owner's, or switching its object off) and still answer true: the
// routine is not resumed, and nothing else is disturbed.
TEST(RoutineScheduler, AConditionThatEndsItsOwnRoutineKeepsItFromResuming) {
    enum class How { StopIt, StopAll, Deactivate };
    for (How how : {How::StopIt, How::StopAll, How::Deactivate}) {
        Harness h;
        auto& o = SceneObject::Create("O");
        auto& p = o.AddComponent<Probe>("p");
        auto& other = SceneObject::Create("Other").AddComponent<Probe>("q");
        int resumed = 0, ticks = 0;
        RoutineHandle self;
        self = p.StartRoutine([](Probe& owner, How kind, RoutineHandle& me, int& n) -> Routine {
            co_await WaitUntil([&] {
                if (kind == How::StopIt) owner.StopRoutine(me);
                if (kind == How::StopAll) owner.StopAllRoutines();
                if (kind == How::Deactivate) owner.Owner().SetActive(false);
                return true;
            });
            ++n;
        }(p, how, self, resumed));
        other.StartRoutine(Forever(ticks));
        h.Step(2);
        EXPECT_EQ(resumed, 0) << static_cast<int>(how);
        EXPECT_FALSE(RoutineScheduler::IsRunning(self)) << static_cast<int>(how);
        EXPECT_EQ(ticks, 3) << static_cast<int>(how);
        EXPECT_EQ(RoutineScheduler::Count(), 1u) << static_cast<int>(how);
    }
}

namespace {

// Sets its flag when the routine holding it ends.
struct EndMark {
    bool* ended;
    ~EndMark() { *ended = true; }
};

Routine HoldsMark(bool& ended) {
    EndMark mark{&ended};
    for (;;) co_await WaitForNextFrame{};
}

}  // namespace

// A condition that stops a routine resumed earlier in the same pass ends it
// then and there: its locals go at once, not at the next reset.
TEST(RoutineScheduler, AConditionThatStopsAnEarlierRoutineEndsItAtOnce) {
    Harness h;
    auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
    bool ended = false, stop = false;
    const RoutineHandle first = p.StartRoutine(HoldsMark(ended));
    p.StartRoutine([](Probe& owner, RoutineHandle victim, bool& when) -> Routine {
        co_await WaitUntil([&] {
            if (when) owner.StopRoutine(victim);
            return false;
        });
    }(p, first, stop));
    h.Step();
    EXPECT_FALSE(ended);
    stop = true;
    h.Step();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(RoutineScheduler::IsRunning(first));
    EXPECT_EQ(RoutineScheduler::Count(), 1u);
}
