/*
 * Checks the static ad event hub: multicast events that observers subscribe to, and one-shot
 * callback slots that belong to a single ad show. InitAfterAssembliesLoadedRegister adds
 * forwarders to the close and result events; a forwarder passes the event's flag to the matching
 * slot and empties it. Without that call a raised event reaches its observers but not the slot.
 * The last test fills the hub's fields through a table and expects them empty once the harness is
 * gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/harness/Harness.h"
#include "framework/core/MnEvents.h"

using namespace Brightloom;

namespace {

// Ties an event to the slot its forwarder serves. The pointers refer to static members, so a Pair
// may be copied and kept freely.
struct Pair {
    const char* name;
    Loomkit::Multicast<bool>* event;
    std::function<void(bool)>* custom;
};

std::vector<Pair> Pairs() {
    return {{"app open close", &MnEvents::OnClose_AppOpen, &MnEvents::OnClose_OpenApp_Custom},
            {"interstitial close", &MnEvents::OnClose_Interstitial,
             &MnEvents::OnClose_Interstitial_Custom},
            {"rewarded close", &MnEvents::OnClose_Rewarded, &MnEvents::OnClose_Rewarded_Custom},
            {"rewarded result", &MnEvents::OnResult_Rewarded, &MnEvents::OnResult_Rewarded_Custom}};
}

}  // namespace

TEST(MnEvents, EachPerShowCallbackRunsOnceWithTheFirstMatchingEventsFlag) {
    engine::Harness h;
    // Adds the forwarders. It must finish without waiting, since the events are raised directly
    // afterwards with no frame stepped in between.
    ASSERT_TRUE(MnEvents::InitAfterAssembliesLoadedRegister({}).IsCompletedSuccessfully());
    for (const Pair& p : Pairs()) {
        // The callback holds a reference to this local, so it must not outlive the loop pass. The
        // first Invoke empties the slot, which ends that link.
        std::vector<bool> seen;
        *p.custom = [&](bool flag) { seen.push_back(flag); };
        // The first raise delivers true and uses up the callback; the second finds an empty slot,
        // so seen stays {true} and the false is dropped.
        p.event->Invoke(true);
        p.event->Invoke(false);
        EXPECT_EQ(seen, std::vector<bool>{true}) << p.name;
        EXPECT_FALSE(*p.custom) << p.name << ": cleared after the call";
    }
}

TEST(MnEvents, ANewShowReplacesTheCallbackAPreviousShowLeftBehind) {
    engine::Harness h;
    MnEvents::InitAfterAssembliesLoadedRegister({});
    std::vector<std::string> calls;
    MnEvents::OnClose_Interstitial_Custom = [&](bool) { calls.push_back("first show"); };
    // Assigning null discards the callback of the earlier show, so a close that arrives later
    // can't be reported to it.
    MnEvents::OnClose_Interstitial_Custom = nullptr;  // a show without a close callback
    MnEvents::OnClose_Interstitial.Invoke(true);
    EXPECT_TRUE(calls.empty());

    // A callback that starts the next show from inside keeps that show's callback.
    MnEvents::OnClose_Interstitial_Custom = [&](bool) {
        calls.push_back("second show");
        // Writes to the slot whose callback is running. This works only if the forwarder empties
        // the slot before it calls: clearing afterwards would wipe out the third show's callback,
        // and the second Invoke below would record nothing.
        MnEvents::OnClose_Interstitial_Custom = [&](bool) { calls.push_back("third show"); };
    };
    MnEvents::OnClose_Interstitial.Invoke(true);
    MnEvents::OnClose_Interstitial.Invoke(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"second show", "third show"}));
}

TEST(MnEvents, ObserversSubscribeAndUnsubscribeAndForwardersComeAfterEarlierOnes) {
    engine::Harness h;
    std::vector<std::string> order;
    // Subscribed before the forwarders are registered. Handlers run in the order they were added,
    // so the observer hears the close before the custom callback does.
    engine::ConnectionId id =
        MnEvents::OnClose_Rewarded.Add([&](bool) { order.push_back("observer"); });
    MnEvents::InitAfterAssembliesLoadedRegister({});
    MnEvents::OnClose_Rewarded_Custom = [&](bool) { order.push_back("custom"); };
    MnEvents::OnClose_Rewarded.Invoke(true);
    EXPECT_EQ(order, (std::vector<std::string>{"observer", "custom"}));

    MnEvents::OnClose_Rewarded.Remove(id);
    order.clear();
    // Nothing is recorded for two separate reasons: the observer was removed by its id, and the
    // custom slot was already emptied by the first raise.
    MnEvents::OnClose_Rewarded.Invoke(true);
    EXPECT_TRUE(order.empty());
    MnEvents::OnStart_Interstitial.Invoke();  // raising one without observers is harmless
}

namespace {

// One line per field of the hub: give it a handler, and ask whether it is empty.
struct HubRow {
    const char* name;
    // Both functions hold the field by reference, so a row reports the field's current state and
    // not the one it had when the table was built.
    std::function<void()> fill;
    std::function<bool()> empty;
};

// Handles events with any argument list; the overload below takes the callback slots. The field's
// type picks between them, so the table can list both kinds alike.
template <class... A>
HubRow Row(const char* name, Loomkit::Multicast<A...>& event) {
    return {name, [&event] { event.Add([](A...) {}); }, [&event] { return event.Empty(); }};
}

HubRow Row(const char* name, std::function<void(bool)>& callback) {
    return {name, [&callback] { callback = [](bool) {}; }, [&callback] { return !callback; }};
}

// The table is written by hand. A field added to the hub needs a row here, or the size check in
// the test below fails.
std::vector<HubRow> EveryMnEventsField() {
    using M = MnEvents;
    return {Row("OnReady_AppOpen", M::OnReady_AppOpen),
            Row("OnStart_AppOpen", M::OnStart_AppOpen),
            Row("OnClick_AppOpen", M::OnClick_AppOpen),
            Row("OnClose_AppOpen", M::OnClose_AppOpen),
            Row("OnReady_Interstitial", M::OnReady_Interstitial),
            Row("OnStart_Interstitial", M::OnStart_Interstitial),
            Row("OnClick_Interstitial", M::OnClick_Interstitial),
            Row("OnClose_Interstitial", M::OnClose_Interstitial),
            Row("OnReady_Rewarded", M::OnReady_Rewarded),
            Row("OnStart_Rewarded", M::OnStart_Rewarded),
            Row("OnClick_Rewarded", M::OnClick_Rewarded),
            Row("OnClose_Rewarded", M::OnClose_Rewarded),
            Row("OnResult_Rewarded", M::OnResult_Rewarded),
            Row("OnVisible_Banner", M::OnVisible_Banner),
            Row("OnClick_Banner", M::OnClick_Banner),
            Row("OnVisible_MRec", M::OnVisible_MRec),
            Row("OnClick_MRec", M::OnClick_MRec),
            Row("OnClose_OpenApp_Custom", M::OnClose_OpenApp_Custom),
            Row("OnClose_Interstitial_Custom", M::OnClose_Interstitial_Custom),
            Row("OnClose_Rewarded_Custom", M::OnClose_Rewarded_Custom),
            Row("OnResult_Rewarded_Custom", M::OnResult_Rewarded_Custom)};
}

}  // namespace

TEST(MnEvents, EngineResetClearsEveryField) {
    // Built outside the harness block because the rows are used again after the engine is gone.
    // They refer to static fields, which are still there by then.
    const std::vector<HubRow> rows = EveryMnEventsField();
    ASSERT_EQ(rows.size(), MnEvents::Hub().MemberCount())
        << "a field of the hub is missing from this table";
    {
        // The harness lives only inside this block. Its end is the reset under test, so the fields
        // are filled within the block and checked for emptiness after it.
        engine::Harness h;
        for (const HubRow& row : rows) {
            // Fill first and confirm the field is not empty; otherwise a field that never took a
            // handler would pass the later check for no reason.
            row.fill();
            EXPECT_FALSE(row.empty()) << row.name;
        }
    }
    for (const HubRow& row : rows) EXPECT_TRUE(row.empty()) << row.name << " outlived the reset";
}
