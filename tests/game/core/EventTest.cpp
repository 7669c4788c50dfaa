/*
 * Checks the order, removal and lifetime rules of Event, and that an engine reset empties the
 * GameEvents hub. The handlers append a line to the shared list calls, so comparing that list
 * shows which ones ran, in what order and with which argument. Tests that use the list clear it
 * before raising anything. The hub test instead reduces each event to a pair of functions, which
 * lets events with different parameters share one table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "game/core/Event.h"
#include "game/core/GameEvents.h"

using Arvelle::core::Event;

namespace {

std::vector<std::string> calls;

// Each handler logs its target's name, its own name and the argument, as in "a.Hit1". The event
// pointer is needed only by handlers that change the event while it is being raised, and other
// only by AddOther.
struct Target {
    std::string name;
    Event<int>* event = nullptr;
    Target* other = nullptr;

    void Hit(int v) { calls.push_back(name + ".Hit" + std::to_string(v)); }
    void Miss(int v) { calls.push_back(name + ".Miss" + std::to_string(v)); }
    void RemoveSelf(int v) {
        calls.push_back(name + ".RemoveSelf" + std::to_string(v));
        // Removes the handler that is running at this moment, so the event must cope with its list
        // changing during a raise.
        event->Unsubscribe(this, &Target::RemoveSelf);
    }
    void AddOther(int v) {
        calls.push_back(name + ".AddOther" + std::to_string(v));
        event->Subscribe(other, &Target::Hit);
    }
};

}  // namespace

TEST(Event, HandlersRunInSubscriptionOrderAndDuplicatesRunTwice) {
    calls.clear();
    Event<int> e;
    Target a{"a"}, b{"b"};
    e.Subscribe(&a, &Target::Hit);
    e.Subscribe(&b, &Target::Hit);
    e.Subscribe(&a, &Target::Hit);
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Hit1", "b.Hit1", "a.Hit1"}));
}

TEST(Event, UnsubscribeRemovesTheMostRecentEqualPair) {
    struct Case {
        const char* name;
        std::vector<std::pair<Target*, void (Target::*)(int)>> removes;
        std::vector<std::string> expected;
    };
    // Declared outside the loop because the table stores their addresses.
    Target a{"a"}, b{"b"};
    // Subscribed: a.Hit, b.Hit, a.Miss, a.Hit
    const Case cases[] = {
        {"last a.Hit goes", {{&a, &Target::Hit}}, {"a.Hit1", "b.Hit1", "a.Miss1"}},
        {"both a.Hit go", {{&a, &Target::Hit}, {&a, &Target::Hit}}, {"b.Hit1", "a.Miss1"}},
        {"same member, other target", {{&b, &Target::Hit}}, {"a.Hit1", "a.Miss1", "a.Hit1"}},
        {"absent pair does nothing",
         {{&b, &Target::Miss}},
         {"a.Hit1", "b.Hit1", "a.Miss1", "a.Hit1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Event<int> e;
        e.Subscribe(&a, &Target::Hit);
        e.Subscribe(&b, &Target::Hit);
        e.Subscribe(&a, &Target::Miss);
        e.Subscribe(&a, &Target::Hit);
        // Removals run one after another, so listing a.Hit twice takes away the later subscription
        // first and then the earlier one.
        for (auto& [t, m] : c.removes) e.Unsubscribe(t, m);
        e.Invoke(1);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST(Event, EmptyAgainWhenTheLastHandlerGoes) {
    calls.clear();
    Event<int> e;
    Target a{"a"};
    EXPECT_TRUE(e.Empty());
    e.Invoke(1);  // no handlers: nothing happens
    e.Subscribe(&a, &Target::Hit);
    EXPECT_FALSE(e.Empty());
    e.Unsubscribe(&a, &Target::Hit);
    // The pair is already gone, so this second removal must leave the event empty and do no harm.
    e.Unsubscribe(&a, &Target::Hit);
    EXPECT_TRUE(e.Empty());
    EXPECT_TRUE(calls.empty());
}

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    calls.clear();
    Event<int> e;
    Target a{"a", &e}, b{"b", &e}, c{"c", &e};
    b.other = &c;
    e.Subscribe(&a, &Target::RemoveSelf);
    e.Subscribe(&b, &Target::AddOther);
    // During this raise a leaves and c joins. Every handler present at the start still runs, b
    // included although a removed itself just before it, and c stays silent until the raise with
    // 2.
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.RemoveSelf1", "b.AddOther1"}));
    calls.clear();
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.AddOther2", "c.Hit2"}));
}

namespace {
class Listener : public engine::Behaviour {
public:
    void OnStart() { calls.push_back("listener"); }
};
}  // namespace

TEST(Event, AHandlerOfADestroyedComponentIsSkipped) {
    engine::Harness h;
    calls.clear();
    Event<> e;
    auto& obj = engine::SceneObject::Create("L");
    auto* listener = &obj.AddComponent<Listener>();
    e.Subscribe(listener, &Listener::OnStart);
    e.Invoke();
    engine::Destroy(obj);
    h.Step();
    // The component no longer exists, so calling its handler would touch a dead object. The single
    // entry expected below comes from the first raise.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"listener"}));
}

namespace {

// One line per field of the hub: connect a handler, and ask whether it is empty.
struct HubRow {
    const char* name;
    std::function<void()> connect;
    std::function<bool()> empty;
};

// The handler accepts any arguments, so one template fits every event signature. Both functions
// hold the event by reference, so it must outlive the row; the hub's fields are static and do.
template <class E>
HubRow Row(const char* name, E& event) {
    return {name, [&event] { event.Connect([](auto&&...) {}); },
            [&event] { return event.Empty(); }};
}

std::vector<HubRow> EveryGameEvent() {
    using G = Arvelle::core::GameEvents;
    return {Row("GameStateChange", G::GameStateChange),
            Row("ShotStateChange", G::ShotStateChange),
            Row("CollectArrowRequest", G::CollectArrowRequest),
            Row("GetArrowCountRequest", G::GetArrowCountRequest),
            Row("SetSimulationArrowCount", G::SetSimulationArrowCount),
            Row("OnUpgradePurchased", G::OnUpgradePurchased),
            Row("AddNewSoldier", G::AddNewSoldier),
            Row("FireRequest", G::FireRequest),
            Row("Obstacle", G::Obstacle),
            Row("OnPowerUpRequest", G::OnPowerUpRequest),
            Row("OnSimulationEnd", G::OnSimulationEnd),
            Row("OnGameStarted", G::OnGameStarted),
            Row("OnGameSuccess", G::OnGameSuccess),
            Row("OnGameContinueClick", G::OnGameContinueClick),
            Row("SoundMuteRequest", G::SoundMuteRequest),
            Row("OnCurrencyChanged", G::OnCurrencyChanged)};
}

}  // namespace

TEST(GameEvents, EngineResetClearsEveryField) {
    const std::vector<HubRow> rows = EveryGameEvent();
    // A field added to the hub without a row here would escape the check, so the counts must agree
    // before anything else is tested.
    ASSERT_EQ(rows.size(), Arvelle::core::GameEvents::Hub().MemberCount())
        << "a field of the hub is missing from this table";
    {
        // The harness lives only in this block, and its end brings the reset. The rows are
        // declared outside so that they can be asked again afterwards.
        engine::Harness h;
        for (const HubRow& row : rows) {
            row.connect();
            // Confirms that the handler was really connected, since an event that was empty all
            // along would pass the final check.
            EXPECT_FALSE(row.empty()) << row.name;
        }
    }
    for (const HubRow& row : rows) EXPECT_TRUE(row.empty()) << row.name << " outlived the reset";
}
