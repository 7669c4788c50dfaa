/*
 * Covers the Multicast event type: adding and removing handlers, changing the list while it is
 * being raised, and dropping handlers whose component has been destroyed. Handlers can be free
 * functions, an object paired with a member function, or a function tied to an owning component.
 * The last test combines this with a scene reload and an ad that closes later, using the static
 * MnEvents hub as the event source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/async/TaskWaits.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "framework/core/MnEvents.h"
#include "framework/core/Multicast.h"

namespace {

struct Listener {
    std::vector<std::string>* journal;
    std::string name;
    void Heard(int v) { journal->push_back(name + ":" + std::to_string(v)); }
};

}  // namespace

TEST(Multicast, MemberHandlersAreRemovedByNamingTheSamePair) {
    std::vector<std::string> journal;
    Listener a{&journal, "a"}, b{&journal, "b"};
    Loomkit::Multicast<int> event;
    event.Add(&a, &Listener::Heard);
    event.Add(&b, &Listener::Heard);
    event.Invoke(1);
    // No id is kept for a member handler; the object and the function together identify it.
    // Listener b shares the function but not the object, so it still hears 2.
    event.Remove(&a, &Listener::Heard);
    event.Invoke(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST(Multicast, RaisingUsesACopySoHandlersMayChangeTheList) {
    std::vector<std::string> journal;
    Loomkit::Multicast<> event;
    // Captured by reference and filled in after the first handler is added, so the id is known by
    // the time that handler runs.
    engine::ConnectionId second = 0;
    event.Add([&] {
        journal.push_back("first");
        event.Remove(second);
        event.Add([&] { journal.push_back("added"); });
    });
    second = event.Add([&] { journal.push_back("second"); });
    // The raise works on a copy of the list: "second" is still called though it was just removed,
    // and "added" has to wait for the next raise.
    event.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    journal.clear();
    // "first" adds one more handler during this raise too, but the copy holds just the one from
    // before, so "added" appears once.
    event.Invoke();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "added"}));
    EXPECT_EQ(event.Add(nullptr), 0u) << "an empty handler is not added";
}

namespace {

// Kept outside the component because AddComponent constructs it without arguments. It lasts for
// the whole program, so the test clears it first.
std::vector<std::string> heard;

// Listens for the close of an interstitial, as a level's screen would.
class CloseListener : public engine::Behaviour {
public:
    std::string tag;
    // Subscribes in both forms that know their component, so the reload test shows that each of
    // them is dropped with it. Neither is removed by hand.
    void Listen() {
        Brightloom::MnEvents::OnClose_Interstitial.Add(this, &CloseListener::Closed);
        Brightloom::MnEvents::OnClose_Interstitial.Add(
            *this, [this](bool) { heard.push_back(tag + ".owned"); });
    }
    void Closed(bool) { heard.push_back(tag + ".member"); }
};

CloseListener& ListenerIn(const char* objectName, const char* tag) {
    auto& listener = engine::SceneObject::Find(objectName)->AddComponent<CloseListener>();
    listener.tag = tag;
    listener.Listen();
    return listener;
}

// The ad closes after it has played, whatever happened to the level meanwhile.
engine::Task<void> ShowAd(double seconds) {
    // Unscaled time keeps the ad's length independent of the game's time scale.
    co_await engine::TaskWaits::Seconds(seconds, engine::TimeKind::Unscaled);
    Brightloom::MnEvents::OnClose_Interstitial.Invoke(true);
}

}  // namespace

TEST(Multicast, ComponentsOfASceneReloadedDuringAWaitAreNotCalled) {
    engine::Harness h;
    heard.clear();
    h.LoadScene(R"({"objects": [{"name": "Level"}]})");
    ListenerIn("Level", "old");
    engine::Task<void> ad = ShowAd(2);
    h.StepSeconds(0.5);

    // The level reloads while the ad plays: the old listener's object is freed.
    h.LoadScene(R"({"objects": [{"name": "Level"}]})");
    ListenerIn("Level", "new");
    // 0.5 seconds passed before the reload, so 2 more reach 2.5 and the 2-second ad closes with
    // the new level in place.
    h.StepSeconds(2);

    ASSERT_TRUE(ad.IsCompletedSuccessfully());
    EXPECT_EQ(heard, (std::vector<std::string>{"new.member", "new.owned"}));
    // Four handlers were added in total; a count of 2 shows the old pair was taken off the list
    // and not merely skipped.
    EXPECT_EQ(Brightloom::MnEvents::OnClose_Interstitial.Count(), 2u)
        << "the old component's handlers were dropped";
}
