#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/harness/Harness.h"
#include "framework/core/ActionSorted.h"
#include "framework/core/ActionSortedMulti.h"
#include "framework/core/ActionSortedSingle.h"

using namespace Brightloom;
using engine::Task;
using engine::TaskSource;

namespace {

using Journal = std::vector<std::string>;

// Handlers whose end the test decides: each named gate is a task source the
// handler waits on after journaling its start.
struct Gates {
    std::map<std::string, TaskSource<void>> sources;
    TaskSource<void>& operator[](const std::string& name) { return sources[name]; }
};

Task<void> GatedStep(Journal& journal, std::string name, Task<void> gate) {
    journal.push_back(name + ">");
    co_await gate;
    journal.push_back("<" + name);
}

Task<void> FailingStep(Journal& journal, std::string name, Task<void> gate) {
    journal.push_back(name + ">");
    co_await gate;
    throw std::runtime_error(name + " broke");
}

// A handler that records its start, waits for its gate and records its end.
TaskDelegate<int> Gated(Journal& journal, Gates& gates, const std::string& name) {
    return
        [&journal, &gates, name](int) { return GatedStep(journal, name, gates[name].GetTask()); };
}

// A handler that records the value it was called with and completes at once.
TaskDelegate<int> Instant(Journal& journal, const std::string& name) {
    return [&journal, name](int v) {
        journal.push_back(name + ":" + std::to_string(v));
        return Task<void>::CompletedTask();
    };
}

}  // namespace

TEST(ActionSorted, OrdersRunInAscendingOrderAndEachWaitsForThePreviousOne) {
    engine::Harness h;
    Journal journal;
    Gates gates;
    ActionSorted<int> list;
    list.Register(true, Instant(journal, "one"), 1);
    list.Register(true, Gated(journal, gates, "minus20"), -20);
    list.Register(true, Instant(journal, "minusOne"), -1);

    Task<void> run = list.Invoke(0);
    EXPECT_EQ(journal, (Journal{"minus20>"}));
    h.Step(5);
    EXPECT_EQ(journal, (Journal{"minus20>"})) << "-1 waits while -20 runs, however many frames";
    gates["minus20"].TrySetResult();
    h.Step();
    EXPECT_EQ(journal, (Journal{"minus20>", "<minus20", "minusOne:0", "one:0"}));
    EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST(ActionSorted, HandlersOfOneOrderAllStartBeforeAnyIsAwaited) {
    engine::Harness h;
    Journal journal;
    Gates gates;
    ActionSorted<int> list;
    list.Register(true, Gated(journal, gates, "a"), 0);
    list.Register(true, Gated(journal, gates, "b"), 0);
    list.Register(true, Instant(journal, "next"), 1);

    Task<void> run = list.Invoke(3);
    EXPECT_EQ(journal, (Journal{"a>", "b>"}));
    gates["a"].TrySetResult();
    h.Step();
    EXPECT_EQ(journal, (Journal{"a>", "b>", "<a"})) << "the next order waits for b too";
    gates["b"].TrySetResult();
    h.Step();
    EXPECT_EQ(journal, (Journal{"a>", "b>", "<a", "<b", "next:3"}));
    EXPECT_TRUE(run.IsCompletedSuccessfully());
}

TEST(ActionSorted, AnInvocationWhoseHandlersCompleteAtOnceRunsSynchronously) {
    engine::Harness h;
    Journal journal;
    ActionSorted<int> list;
    list.Register(true, Instant(journal, "a"), 5);
    list.Register(true, Instant(journal, "b"), -5);
    Task<void> run = list.Invoke(9);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(journal, (Journal{"b:9", "a:9"}));
}

TEST(ActionSorted, FailedHandlersAreLoggedOneEntryEachAndLaterOrdersStillRun) {
    engine::Harness h;
    Journal journal;
    Gates gates;
    ActionSorted<int> list;
    list.Register(
        true, [&](int) { return FailingStep(journal, "x", gates["x"].GetTask()); }, 0);
    list.Register(
        true, [&](int) { return FailingStep(journal, "y", gates["y"].GetTask()); }, 0);
    list.Register(true, Instant(journal, "after"), 1);

    Task<void> run = list.Invoke(1);
    gates["x"].TrySetResult();
    gates["y"].TrySetResult();
    h.Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully()) << "handler failures never fail the invocation";
    EXPECT_EQ(journal.back(), "after:1");
    auto exceptions = h.Logs().Lines(engine::LogType::Exception);
    EXPECT_EQ(exceptions, (std::vector<std::string>{"x broke", "y broke"}));
}

TEST(ActionSorted, AHandlerThrowingBeforeItReturnsATaskStopsTheInvocation) {
    engine::Harness h;
    Journal journal;
    Gates gates;
    ActionSorted<int> list;
    list.Register(true, Gated(journal, gates, "first"), 0);
    list.Register(
        true, [](int) -> Task<void> { throw std::logic_error("no task"); }, 0);
    list.Register(true, Instant(journal, "sameOrderLater"), 0);
    list.Register(true, Instant(journal, "laterOrder"), 1);

    Task<void> run = list.Invoke(0);
    ASSERT_TRUE(run.IsFaulted());
    EXPECT_THROW(run.Result(), std::logic_error);
    gates["first"].TrySetResult();
    h.Step();
    EXPECT_EQ(journal, (Journal{"first>", "<first"}))
        << "the started handler finishes unawaited; the rest is skipped";
    EXPECT_EQ(h.Logs().Count(engine::LogType::Exception), 0u);
}

TEST(ActionSorted, AHandlerThatHandsBackNoTaskIsLoggedLikeAFailure) {
    engine::Harness h;
    Journal journal;
    ActionSorted<int> list;
    list.Register(
        true, [](int) { return Task<void>(); }, 0);
    list.Register(true, Instant(journal, "next"), 1);
    Task<void> run = list.Invoke(2);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(journal, (Journal{"next:2"}));
    EXPECT_TRUE(h.Logs().Contains("ActionSorted:handler returned no task"));
}

TEST(ActionSorted, ACancelledHandlerIsNotLoggedAndTheInvocationGoesOn) {
    engine::Harness h;
    Journal journal;
    TaskSource<void> cancelled;
    ActionSorted<int> list;
    list.Register(
        true, [&](int) { return cancelled.GetTask(); }, 0);
    list.Register(true, Instant(journal, "next"), 1);
    Task<void> run = list.Invoke(4);
    cancelled.TrySetCanceled();
    h.Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(journal, (Journal{"next:4"}));
    EXPECT_EQ(h.Logs().Count(engine::LogType::Exception), 0u);
}

namespace {
struct Counter {
    int calls = 0;
    Task<void> Handle(int) {
        ++calls;
        return Task<void>::CompletedTask();
    }
};
int staticCalls = 0;
Task<void> StaticHandler(int) {
    ++staticCalls;
    return Task<void>::CompletedTask();
}
}  // namespace

TEST(ActionSorted, RegistrationIdentityFollowsTargetAndFunction) {
    engine::Harness h;
    Counter a, b;
    staticCalls = 0;
    ActionSorted<int> list;
    list.Register(true, {&a, &Counter::Handle}, 0);
    list.Register(true, {&a, &Counter::Handle}, 0);  // same object and function: stored once
    list.Register(true, {&b, &Counter::Handle}, 0);  // another object: a handler of its own
    list.Register(true, &StaticHandler, 0);
    list.Register(true, &StaticHandler, 3);  // another order: runs again
    list.Invoke(0);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(staticCalls, 2);

    list.Register(false, {&a, &Counter::Handle}, 3);  // not its order: stays
    list.Register(false, &StaticHandler, 3);
    list.Invoke(0);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(staticCalls, 3);

    list.Register(false, {&a, &Counter::Handle}, 0);
    list.Invoke(0);
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 3);
}

namespace {
// A screen component that hands work to a framework list and, like a level's
// object at a scene reload, may be destroyed without taking its handler back.
class ShowListener : public engine::Behaviour {
public:
    Journal* journal = nullptr;
    std::string tag;
    Task<void> Show(int value) {
        journal->push_back(tag + ":" + std::to_string(value));
        return Task<void>::CompletedTask();
    }
};

ShowListener& ListenerOn(const char* objectName, Journal& journal, const char* tag) {
    auto& listener = engine::SceneObject::Find(objectName)->AddComponent<ShowListener>();
    listener.journal = &journal;
    listener.tag = tag;
    return listener;
}

void ReloadLevel(engine::Harness& h) {
    h.LoadScene(R"({"objects": [{"name": "Level"}]})");
}
}  // namespace

TEST(ActionSorted, HandlersOfDestroyedComponentsAreSkippedAndDropped) {
    engine::Harness h;
    Journal journal;
    ActionSorted<int> list;
    ReloadLevel(h);
    ShowListener& old = ListenerOn("Level", journal, "old");
    const TaskDelegate<int> oldShow(&old, &ShowListener::Show);
    list.Register(true, oldShow, -1);  // alone in its order
    list.Register(true, oldShow, 0);
    ReloadLevel(h);  // frees the old component; nothing unregistered it
    ShowListener& fresh = ListenerOn("Level", journal, "new");
    list.Register(true, {&fresh, &ShowListener::Show}, 0);

    EXPECT_FALSE(oldShow.Alive());
    EXPECT_TRUE(list.Invoke(5).IsCompletedSuccessfully());
    EXPECT_EQ(journal, (Journal{"new:5"}));
    EXPECT_FALSE(list.sortedList.count(-1)) << "an order left empty goes with its handler";
    EXPECT_EQ(list.sortedList.at(0)->Count(), 1u);
    EXPECT_TRUE(oldShow(7).IsCompletedSuccessfully()) << "called directly, it does nothing";
    EXPECT_EQ(journal, (Journal{"new:5"}));
}

TEST(ActionSorted, InvokeFirstLastAndReplaysPassOverDestroyedComponents) {
    engine::Harness h;
    Journal journal;
    ActionSorted<int> list;
    list.SetBuffer(3);
    ReloadLevel(h);
    const TaskDelegate<int> oldShow(&ListenerOn("Level", journal, "old"), &ShowListener::Show);
    list.Register(true, oldShow, -9);
    list.Register(true, oldShow, 9);
    list.Register(true, Instant(journal, "middle"), 0);
    ReloadLevel(h);

    list.InvokeFirst(1);
    list.InvokeLast(2);
    EXPECT_EQ(journal, (Journal{"middle:1", "middle:2"}));
    EXPECT_EQ(list.sortedList.size(), 1u);

    list.Register(true, oldShow, 4, true);
    EXPECT_EQ(journal, (Journal{"middle:1", "middle:2"})) << "no replay into a freed component";
    EXPECT_FALSE(list.sortedList.count(4));
}

TEST(ActionSorted, CapturingHandlersAreEqualOnlyToCopiesOfTheirOwnWrapper) {
    int calls = 0;
    auto body = [&calls](int) {
        ++calls;
        return Task<void>::CompletedTask();
    };
    TaskDelegate<int> first = body;
    TaskDelegate<int> second = body;
    TaskDelegate<int> copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_FALSE(first == second);

    auto plain = [](int) { return Task<void>::CompletedTask(); };
    EXPECT_EQ(TaskDelegate<int>(plain), TaskDelegate<int>(plain))
        << "a capture-free lambda is identified by its function";
}

TEST(ActionSorted, RemovingTheOnlyHandlerOfAnOrderRemovesTheOrder) {
    engine::Harness h;
    Journal journal;
    ActionSorted<int> list;
    TaskDelegate<int> early = Instant(journal, "early");
    list.Register(true, early, -4);
    list.Register(true, Instant(journal, "late"), 2);
    list.Register(false, early, -4);
    EXPECT_FALSE(list.sortedList.count(-4));
    list.InvokeFirst(6);
    EXPECT_EQ(journal, (Journal{"late:6"}));

    list.ClearOrder(2);
    EXPECT_TRUE(list.sortedList.empty());
}

TEST(ActionSorted, InvokeFirstAndLastRunOneHandlerAndPassItsFailureOn) {
    engine::Harness h;
    Journal journal;
    ActionSorted<int> list;
    list.Register(true, Instant(journal, "low1"), -1);
    list.Register(true, Instant(journal, "low2"), -1);
    list.Register(true, Instant(journal, "high1"), 7);
    list.Register(
        true, [](int) -> Task<void> { throw std::runtime_error("last fails"); }, 7);

    EXPECT_TRUE(list.InvokeFirst(1).IsCompletedSuccessfully());
    EXPECT_EQ(journal, (Journal{"low1:1"}));
    Task<void> last = list.InvokeLast(2);
    EXPECT_TRUE(last.IsFaulted()) << "not captured";
    EXPECT_EQ(h.Logs().Count(engine::LogType::Exception), 0u);
    EXPECT_EQ(journal, (Journal{"low1:1"}));
}

TEST(ActionSorted, EmptyListsCompleteAtOnce) {
    engine::Harness h;
    ActionSorted<int> list;
    EXPECT_TRUE(list.Invoke(1).IsCompletedSuccessfully());
    EXPECT_TRUE(list.InvokeFirst(1).IsCompletedSuccessfully());
    EXPECT_TRUE(list.InvokeLast(1).IsCompletedSuccessfully());
}

TEST(ActionSorted, ChangesDuringAnInvocationFollowTheSnapshotRules) {
    engine::Harness h;
    Journal journal;
    Gates gates;
    ActionSorted<int> list;
    TaskDelegate<int> running2 = Instant(journal, "running2");
    TaskDelegate<int> waiting = Instant(journal, "waiting");
    TaskDelegate<int> removedLater = Instant(journal, "removedLater");
    list.Register(true, Gated(journal, gates, "running"), 0);
    list.Register(true, running2, 0);
    list.Register(true, waiting, 5);
    list.Register(true, removedLater, 6);
    list.Register(true, Instant(journal, "emptied"), 7);

    Task<void> run = list.Invoke(0);
    list.Register(true, Instant(journal, "addedToWaiting"), 5);  // runs: order 5 not reached
    list.Register(true, Instant(journal, "addedToNew"), 3);      // new order: not this time
    list.Register(true, Instant(journal, "addedToRunning"), 0);  // running order: not this time
    list.Register(false, running2, 0);                           // already started: ran
    list.Register(false, removedLater, 6);                       // not reached: does not run
    list.ClearOrder(7);
    gates["running"].TrySetResult();
    h.Step();
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(journal,
              (Journal{"running>", "running2:0", "<running", "waiting:0", "addedToWaiting:0"}));
}

TEST(ActionSorted, BufferReplaysTheLastValueToLateHandlersThatAskForIt) {
    engine::Harness h;
    Journal journal;
    ActionSorted<int> list;
    list.Register(true, Instant(journal, "before"), 0, true);
    EXPECT_EQ(journal, Journal{}) << "nothing armed yet";

    list.Invoke(8, false);
    list.Register(true, Instant(journal, "notBuffered"), 0, true);
    EXPECT_EQ(journal, (Journal{"before:8"}));

    list.Invoke(9, true);
    journal.clear();
    list.Register(true, Instant(journal, "late"), 1, true);
    list.Register(true, Instant(journal, "lateNoReplay"), 1, false);
    EXPECT_EQ(journal, (Journal{"late:9"}));

    list.ClearBuffer();
    journal.clear();
    list.Register(true, Instant(journal, "afterClear"), 2, true);
    EXPECT_EQ(journal, Journal{});
}

TEST(ActionSorted, AListBuiltWithADefaultReplaysItBeforeAnyInvocation) {
    engine::Harness h;
    Journal journal;
    ActionSortedSingle<int> single(42);
    single.Register(true, Instant(journal, "late"), "Client", 0, true);
    EXPECT_EQ(journal, (Journal{"late:42"}));
}

TEST(ActionSortedMulti, ViewsAreCreatedOnFirstUseArmedWithTheDefault) {
    engine::Harness h;
    Journal journal;
    ActionSortedMulti<int> multi(5);
    multi.ClearBuffer("Other");
    EXPECT_EQ(multi.actionSortedMulti.size(), 1u) << "even a clear creates the view";

    multi.Register(true, Instant(journal, "client"), "Client", 0, true);
    EXPECT_EQ(journal, (Journal{"client:5"}));
    multi.Register(true, Instant(journal, "other"), "Other", 0, true);
    EXPECT_EQ(journal, (Journal{"client:5"})) << "Other's buffer was cleared";

    multi.Invoke(1, "Other");
    EXPECT_EQ(journal, (Journal{"client:5", "other:1"})) << "views are separate lists";

    multi.ClearAll();
    EXPECT_TRUE(multi.actionSortedMulti.empty());
    multi.Register(true, Instant(journal, "fresh"), "Other", 0, true);
    EXPECT_EQ(journal.back(), "fresh:5") << "the view is created afresh, armed again";
}

TEST(ActionSortedMulti, WithoutADefaultNewViewsAreNotArmed) {
    engine::Harness h;
    Journal journal;
    ActionSortedMulti<int> multi;
    multi.Register(true, Instant(journal, "a"), "V", 0, true);
    EXPECT_TRUE(journal.empty());
    multi.ClearView("V");
    multi.Invoke(3, "V");
    EXPECT_TRUE(journal.empty());
}
