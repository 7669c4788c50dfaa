/*
 * Clicks buttons built from JSON scenes and checks who is told, in which order, and what happens
 * when a call fails. A click that is allowed runs the calls authored in onClick, then the
 * listeners added in code; the static Button::Clicked signal follows a button's own listeners. A
 * click on a button that is not interactable does none of this and returns false. The tests record
 * the calls in a local vector, in counters or in the shared Journal, and look for failures in the
 * harness log.
 */
#include <gtest/gtest.h>

#include "UiTestComponents.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using uitest::Journal;

TEST(Button, ListenersRunInOrderAndCanBeRemoved) {
    Harness h;
    auto& o = h.Instantiate(R"({"name": "Buy", "rect": true, "components": [{"type": "Button"}]})");
    auto* button = o.GetComponent<Button>();
    std::vector<std::string> calls;
    int a = button->AddListener([&] { calls.push_back("a"); });
    int b = button->AddListener([&] { calls.push_back("b"); });
    // The returned number is the handle for removal, so two listeners on one button must not share
    // it.
    EXPECT_NE(a, b);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    EXPECT_TRUE(button->RemoveListener(a));
    // The second removal finds nothing and reports false instead of failing.
    EXPECT_FALSE(button->RemoveListener(a));
    calls.clear();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));

    button->RemoveAllListeners();
    calls.clear();
    button->Click();
    EXPECT_TRUE(calls.empty());
    // An empty callback is refused when it is added, not at a later click.
    EXPECT_THROW(button->AddListener(nullptr), std::invalid_argument);
}

TEST(Button, DoesNotFireWhenNotInteractable) {
    struct Case {
        const char* name;
        // The state to set up: the button's own flag, its component, its object, and the
        // CanvasGroup on its parent.
        bool interactable, enabled, active, groupInteractable;
        // The answer expected of both IsInteractable and Click.
        bool fires;
    };
    // Every row after the first switches off exactly one of the four conditions, so each is shown
    // to block the click by itself.
    const Case cases[] = {
        {"interactable", true, true, true, true, true},
        {"own flag off", false, true, true, true, false},
        {"component disabled", true, false, true, true, false},
        {"object inactive", true, true, false, true, false},
        {"group not interactable", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto& panel = h.Instantiate(
            R"({"name": "Panel", "rect": true, "components": [{"type": "CanvasGroup"}],
                                        "children": [{"name": "Buy", "rect": true, "components": [{"type": "Button"}]}]})");
        SceneObject& o = panel.GetTransform().Find("Buy")->Owner();
        auto* button = o.GetComponent<Button>();
        int clicks = 0, announced = 0;
        button->AddListener([&] { ++clicks; });
        // Clicked is shared by all buttons, so the handler compares addresses and counts only this
        // button.
        Button::Clicked.Connect([&](Button& b) { announced += &b == button; });
        button->interactable = c.interactable;
        button->SetEnabled(c.enabled);
        o.SetActive(c.active);
        panel.GetComponent<CanvasGroup>()->interactable = c.groupInteractable;
        EXPECT_EQ(button->IsInteractable(), c.fires);
        EXPECT_EQ(button->Click(), c.fires);
        EXPECT_EQ(clicks, c.fires ? 1 : 0);
        // The announcement must follow the listeners in both directions: one for a click that
        // fires, none for one that is blocked.
        EXPECT_EQ(announced, clicks);
    }
}

TEST(Button, EveryClickIsAnnouncedAfterItsOwnListeners) {
    Harness h;
    auto& o = h.Instantiate(
        R"({"name": "Menu", "rect": true, "children": [
            {"name": "A", "rect": true, "components": [{"type": "Button"}]},
            {"name": "B", "rect": true, "components": [{"type": "Button"}]}]})");
    std::vector<std::string> calls;
    for (const char* name : {"A", "B"}) {
        auto* button = o.GetTransform().Find(name)->Owner().GetComponent<Button>();
        // name is captured by value because the loop variable changes; the literal it points to
        // stays valid.
        button->AddListener([&calls, name] { calls.push_back(std::string("listener ") + name); });
    }
    Button::Clicked.Connect(
        [&](Button& b) { calls.push_back("announced " + b.Owner().GetName()); });
    // B goes first so that the expected order comes from the clicks and not from the order of the
    // children.
    EXPECT_TRUE(h.Click("Menu/B"));
    EXPECT_TRUE(h.Click("Menu/A"));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"listener B", "announced B", "listener A", "announced A"}));
}

TEST(Button, AuthoredCallsRunBeforeListenersAndErrorsAreLogged) {
    Harness h;
    // The Journal is shared between tests, so entries from earlier ones have to go first.
    Journal().clear();
    auto& root = h.Instantiate(R"({
        "name": "Screen", "rect": true, "components": [{"type": "TapRecorder", "label": "screen"}],
        "children": [
            {"name": "Buy", "rect": true, "components": [{"type": "Button", "onClick": [
                {"target": {"ref": ".."}, "method": "TapRecorder.Mark"},
                {"target": {"ref": ".."}, "method": "TapRecorder.Flag", "argument": true},
                {"target": {"ref": "../Panel"}, "method": "SceneObject.SetActive", "argument": false},
                {"target": {"ref": ".."}, "method": "TapRecorder.Missing"},
                {"target": {"ref": "../Panel"}, "method": "TapRecorder.Mark"}
            ]}]},
            {"name": "Panel", "rect": true}
        ]})");
    // The unknown method is reported when the button wakes.
    EXPECT_TRUE(h.Logs().Contains(
        "onClick names TapRecorder.Missing, which is not a registered UI method"));
    auto* button = root.GetTransform().Find("Buy")->Owner().GetComponent<Button>();
    button->AddListener([] { Journal().push_back("listener"); });
    EXPECT_TRUE(button->Click());
    // SetActive leaves no entry here, and the two failing calls add none. The listener still runs
    // last, after them.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"screen.Mark", "screen.Flag(true)", "listener"}));
    EXPECT_FALSE(root.GetTransform().Find("Panel")->Owner().IsActiveSelf());
    // The missing method is logged again at the click. The error for Panel comes from the entry
    // after it, which shows that one failed call does not stop the rest.
    EXPECT_TRUE(h.Logs().Contains("no UI method TapRecorder.Missing is registered"));
    EXPECT_TRUE(h.Logs().Contains("object \"Panel\" has no TapRecorder for TapRecorder.Mark"));
}

TEST(Button, ListenerThatThrowsIsLoggedAndTheOthersStillRun) {
    Harness h;
    auto& o = h.Instantiate(R"({"name": "Buy", "rect": true, "components": [{"type": "Button"}]})");
    auto* button = o.GetComponent<Button>();
    int after = 0;
    // Added first on purpose: the counter below moves only if the exception is caught for each
    // listener separately.
    button->AddListener([] { throw std::runtime_error("boom"); });
    button->AddListener([&] { ++after; });
    button->Click();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(h.Logs().Contains("boom"));
}

TEST(Button, AListenerAddedWithItsOwnerEndsWithThatObject) {
    Harness h;
    auto& o = h.Instantiate(R"({"name": "Buy", "rect": true, "components": [{"type": "Button"}]})");
    auto& screen = h.Instantiate(R"({"name": "Screen"})");
    auto* button = o.GetComponent<Button>();
    std::vector<std::string> calls;
    // Passing screen ties the listener's life to that object, while the next one, added without an
    // owner, lasts as long as it is not removed.
    button->AddListener(screen, [&] { calls.push_back("screen"); });
    button->AddListener([&] { calls.push_back("free"); });
    button->Click();
    Destroy(screen);
    // The step lies between Destroy and the next click; the listener is only expected to be gone
    // after it.
    h.Step();
    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"screen", "free", "free"}));
    // The ended listener must also leave the list, not merely be skipped.
    EXPECT_EQ(button->ListenerCount(), 1u);
}
