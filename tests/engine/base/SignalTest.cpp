/*
 * Checks the rules a signal keeps while handlers are connected, raised, removed and destroyed,
 * also when that happens in the middle of a raise. Handlers append a line to one shared list, and
 * comparing that list with the expected one proves both who was called and in what order. The
 * later tests cover the helpers around a signal: scoped connections, snapshots, and a hub that
 * clears its members together. Plain listeners and engine objects are kept apart because a signal
 * can tell when an engine object has died.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/HubFunction.h"
#include "engine/base/Signal.h"
#include "engine/base/SignalHub.h"

using engine::ConnectionId;
using engine::Signal;

namespace {

// Shared by all handlers here. The fixture empties it before each test, and tests that loop over
// cases or raise in stages clear it themselves.
std::vector<std::string> calls;

// A plain listener (not an engine object).
struct Listener {
    std::string name;
    void Hit(int v) { calls.push_back(name + ".Hit" + std::to_string(v)); }
    void Miss(int v) { calls.push_back(name + ".Miss" + std::to_string(v)); }
};

// An engine object: its handlers end with it.
struct Node : engine::Object {
    std::string name;
    explicit Node(std::string n) : name(std::move(n)) {}
    void Hit(int v) { calls.push_back(name + ".Hit" + std::to_string(v)); }
};

class SignalTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
};

}  // namespace

TEST_F(SignalTest, HandlersRunInConnectionOrderWhateverTheirKind) {
    Signal<void(int)> s;
    Listener a{"a"};
    Node n{"n"};
    s.Connect(&a, &Listener::Hit);
    s.Connect([](int v) { calls.push_back("lambda" + std::to_string(v)); });
    s.Connect(n, [](int v) { calls.push_back("owned" + std::to_string(v)); });
    s.Connect(&n, &Node::Hit);
    // Connecting the same pair again adds a second connection, so a.Hit runs twice in one raise
    // and the count is 5, not 4.
    s.Connect(&a, &Listener::Hit);
    s.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Hit7", "lambda7", "owned7", "n.Hit7", "a.Hit7"}));
    EXPECT_EQ(s.Count(), 5u);
}

TEST_F(SignalTest, DisconnectByIdOrByPair) {
    Listener a{"a"}, b{"b"};
    struct Case {
        const char* name;
        // Applied in order to a signal holding: a.Hit, b.Hit, lambda, a.Miss, a.Hit
        std::function<std::vector<bool>(Signal<void(int)>&, ConnectionId lambda)> act;
        // One answer for each Disconnect call, in the order the calls were made.
        std::vector<bool> results;
        std::vector<std::string> expected;
    };
    // The starting list holds a.Hit twice, at both ends, so the order left over shows which one
    // went. In the first case a.Hit1 still leads, which means the later connection was removed.
    const Case cases[] = {
        {"the pair removes its most recent connection",
         [&](auto& s, ConnectionId) { return std::vector{s.Disconnect(&a, &Listener::Hit)}; },
         {true},
         {"a.Hit1", "b.Hit1", "lambda1", "a.Miss1"}},
        {"each naming removes one",
         [&](auto& s, ConnectionId) {
             // Braced initialisers are evaluated left to right, so the third answer belongs to the
             // third call, when both connections are already gone.
             return std::vector{s.Disconnect(&a, &Listener::Hit), s.Disconnect(&a, &Listener::Hit),
                                s.Disconnect(&a, &Listener::Hit)};
         },
         {true, true, false},
         {"b.Hit1", "lambda1", "a.Miss1"}},
        {"same member on another object is another pair",
         [&](auto& s, ConnectionId) { return std::vector{s.Disconnect(&b, &Listener::Hit)}; },
         {true},
         {"a.Hit1", "lambda1", "a.Miss1", "a.Hit1"}},
        {"an absent pair changes nothing",
         [&](auto& s, ConnectionId) { return std::vector{s.Disconnect(&b, &Listener::Miss)}; },
         {false},
         {"a.Hit1", "b.Hit1", "lambda1", "a.Miss1", "a.Hit1"}},
        {"an id removes once",
         [&](auto& s, ConnectionId id) {
             return std::vector{s.Disconnect(id), s.Disconnect(id)};
         },
         {true, false},
         {"a.Hit1", "b.Hit1", "a.Miss1", "a.Hit1"}},
        {"id 0 names nothing",
         [&](auto& s, ConnectionId) { return std::vector{s.Disconnect(0)}; },
         {false},
         {"a.Hit1", "b.Hit1", "lambda1", "a.Miss1", "a.Hit1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Signal<void(int)> s;
        s.Connect(&a, &Listener::Hit);
        s.Connect(&b, &Listener::Hit);
        ConnectionId lambda =
            s.Connect([](int v) { calls.push_back("lambda" + std::to_string(v)); });
        s.Connect(&a, &Listener::Miss);
        s.Connect(&a, &Listener::Hit);
        EXPECT_EQ(c.act(s, lambda), c.results);
        s.Raise(1);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(SignalTest, EmptyHandlersAreNotConnectedAndIdsNameOneSignalOnly) {
    Signal<void(int)> s, other;
    // A typed null is needed, since a bare nullptr would not tell the compiler which object type
    // goes with the member function.
    Listener* nobody = nullptr;
    EXPECT_EQ(s.Connect(nullptr), 0u);
    EXPECT_EQ(s.Connect(nobody, &Listener::Hit), 0u);
    EXPECT_TRUE(s.Empty());
    s.Raise(1);  // nothing connected: nothing happens

    ConnectionId id = s.Connect([](int) { calls.push_back("s"); });
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(other.Disconnect(id)) << "an id of one signal removes nothing from another";
    other.Connect([](int) {});
    EXPECT_NE(other.Connect([](int) {}), id);
    s.Raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"s"});
}

TEST_F(SignalTest, ARaiseCallsTheHandlersConnectedWhenItStarted) {
    Signal<void(int)> s;
    // The first handler captures these by reference, because the id of the second handler does not
    // exist until after the first is connected.
    ConnectionId later = 0, removed = 0;
    s.Connect([&](int v) {
        calls.push_back("first" + std::to_string(v));
        // Limits the change to the first raise; without the check, the second raise would connect
        // yet another handler.
        if (v == 1) {
            s.Disconnect(removed);
            later = s.Connect([](int w) { calls.push_back("added" + std::to_string(w)); });
        }
    });
    removed = s.Connect([](int v) { calls.push_back("removed" + std::to_string(v)); });
    s.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "removed1"}))
        << "a handler removed during the raise still hears it; one added waits";
    calls.clear();
    s.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "added2"}));
    EXPECT_NE(later, 0u);
}

TEST_F(SignalTest, AHandlerMayRaiseTheSignalAgain) {
    Signal<void(int)> s;
    s.Connect([&](int v) {
        calls.push_back("outer" + std::to_string(v));
        // The inner raise runs to its end before the outer one goes on: outer1, then outer0 and
        // tail0, then tail1. The test on v ends the recursion at 0.
        if (v > 0) s.Raise(v - 1);
    });
    s.Connect([](int v) { calls.push_back("tail" + std::to_string(v)); });
    s.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer1", "outer0", "tail0", "tail1"}));
}

TEST_F(SignalTest, ASignalDestroyedByItsOwnHandlerFinishesTheRaiseSafely) {
    auto s = std::make_unique<Signal<void(int)>>();
    s->Connect([&](int) {
        calls.push_back("destroys");
        // Destroys the signal while this very handler is running. For after3 to be recorded, the
        // raise must keep its handlers alive without the signal.
        s.reset();
    });
    s->Connect([](int v) { calls.push_back("after" + std::to_string(v)); });
    s->Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"destroys", "after3"}));
    EXPECT_EQ(s, nullptr);
}

TEST_F(SignalTest, AThrowingHandlerEndsTheRaiseAndTheFailureReachesTheRaiser) {
    Signal<void()> s;
    s.Connect([] { calls.push_back("before"); });
    s.Connect([] { throw std::runtime_error("boom"); });
    s.Connect([] { calls.push_back("after"); });
    EXPECT_THROW(s.Raise(), std::runtime_error);
    // The third handler is not reached, and what the first one did before the throw stands.
    EXPECT_EQ(calls, std::vector<std::string>{"before"});
}

TEST_F(SignalTest, HandlersOfDestroyedObjectsAreSkippedAndDropped) {
    struct Case {
        const char* name;
        std::function<void(Signal<void(int)>&, Node&)> connect;
    };
    const Case cases[] = {
        {"member function of the object", [](auto& s, Node& n) { s.Connect(&n, &Node::Hit); }},
        {"callable owned by the object",
         [](auto& s, Node& n) {
             // The lambda holds a reference to the node, so calling it after the node's death
             // would read a destroyed name. Passing n as owner is what lets the signal skip it.
             s.Connect(n, [&n](int v) { calls.push_back(n.name + ".owned" + std::to_string(v)); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Signal<void(int)> s;
        Listener plain{"plain"};
        auto node = std::make_unique<Node>("gone");
        c.connect(s, *node);
        s.Connect(&plain, &Listener::Hit);
        ASSERT_EQ(s.Count(), 2u);
        node.reset();
        // A new object may reuse the slot; the generation tells them apart.
        Node successor{"successor"};
        // Checked before the raise, so the count has to leave out dead handlers without a raise to
        // sweep them first.
        EXPECT_EQ(s.Count(), 1u) << "the dead handler no longer counts";
        s.Raise(1);
        EXPECT_EQ(calls, std::vector<std::string>{"plain.Hit1"});
    }
}

TEST_F(SignalTest, AnObjectDestroyedDuringARaiseIsNotCalledLaterInIt) {
    Signal<void(int)> s;
    auto node = std::make_unique<Node>("victim");
    // Unlike a handler that is merely disconnected during a raise, one whose object dies is
    // skipped in that same raise, even though it was connected when the raise began.
    s.Connect([&](int) { node.reset(); });
    s.Connect(node.get(), &Node::Hit);
    s.Raise(1);
    EXPECT_TRUE(calls.empty());
    // What remains is the lambda that destroyed the node.
    EXPECT_EQ(s.Count(), 1u);
}

TEST_F(SignalTest, AScopedConnectionDisconnectsWhenItGoes) {
    Signal<void(int)> s;
    Listener a{"a"};
    {
        engine::ScopedConnection c = s.Scoped(s.Connect(&a, &Listener::Hit));
        engine::ScopedConnection moved = std::move(c);
        // The move leaves id 0 behind, so when both go out of scope only the new holder has a
        // connection to end.
        EXPECT_EQ(c.Id(), 0u);
        s.Raise(1);
    }
    s.Raise(2);
    EXPECT_EQ(calls, std::vector<std::string>{"a.Hit1"});

    engine::ScopedConnection kept = s.Scoped(s.Connect(&a, &Listener::Miss));
    // Gives up the duty to disconnect and hands back the id, so the raise below still reaches
    // a.Miss.
    ConnectionId id = kept.Release();
    s.Raise(3);
    EXPECT_TRUE(s.Disconnect(id)) << "released: still connected, and removable by id";
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Hit1", "a.Miss3"}));
}

TEST_F(SignalTest, AScopedConnectionMayOutliveItsSignal) {
    engine::ScopedConnection c;
    {
        Signal<void(int)> s;
        // The connection is assigned to a holder declared outside the block, so it is still held
        // when the signal dies at the closing brace.
        c = s.Scoped(s.Connect([](int) {}));
        EXPECT_NE(c.Id(), 0u);
    }
    c.Disconnect();  // the signal is gone: nothing to do, nothing touched
    EXPECT_EQ(c.Id(), 0u);
}

TEST_F(SignalTest, ASnapshotRaisesTheHandlersOfItsMoment) {
    Signal<void(int)> s;
    Listener a{"a"}, b{"b"};
    s.Connect(&a, &Listener::Hit);
    // Neither the connection nor the removal that follows changes what was taken: raising the
    // snapshot reaches a alone, raising the signal reaches b alone.
    auto snapshot = s.Take();
    s.Connect(&b, &Listener::Hit);
    s.Disconnect(&a, &Listener::Hit);
    snapshot.Raise(1);
    s.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Hit1", "b.Hit2"}));
}

TEST_F(SignalTest, AHubClearsEveryMemberItHoldsAndForgetsDestroyedOnes) {
    // Declared before its members so that it is destroyed after them, as locals go in reverse
    // order.
    engine::SignalHub hub("Test");
    Signal<void(int)> first(hub);
    Signal<void()> second(hub);
    engine::HubFunction<void(bool)> callback(hub);
    Signal<void()> outside;
    {
        Signal<void()> shortLived(hub);
        // The three members above and this one; leaving the block brings the count back to 3.
        EXPECT_EQ(hub.MemberCount(), 4u);
    }
    EXPECT_EQ(hub.MemberCount(), 3u);

    Listener a{"a"};
    first.Connect(&a, &Listener::Hit);
    second.Connect([] {});
    outside.Connect([] {});
    callback = [](bool) {};
    hub.Clear();
    EXPECT_TRUE(first.Empty());
    EXPECT_TRUE(second.Empty());
    EXPECT_FALSE(callback);
    EXPECT_FALSE(outside.Empty()) << "a signal outside the hub is not its to clear";
}
