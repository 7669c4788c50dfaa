/*
 * Checks that a ToggleButton shows one of two child objects according to its isOn state. The tests
 * build the switch from JSON, change it through SetState, Toggle or a simulated click, and read
 * the result from the children's own active flags. A listener on onChange records the states
 * raised, which shows that a request for the current state is ignored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/harness/Harness.h"
#include "engine/ui/Button.h"
#include "framework/utility/ToggleButton.h"

using Loomkit::ToggleButton;

namespace {

std::string ToggleJson(bool isOn) {
    return std::string(R"({"name": "Switch", "components": [{"type": "ToggleButton",
        "onObject": {"ref": "On"}, "offObject": {"ref": "Off"}, "isOn": )") +
           (isOn ? "true" : "false") + R"(}],
        "children": [{"name": "On"}, {"name": "Off"}]})";
}

// Reads the child's own flag, whatever its parents' state. Child 0 is "On" and child 1 is "Off",
// following the order in the JSON.
bool Shown(engine::SceneObject& toggle, size_t child) {
    return toggle.Children()[child]->IsActiveSelf();
}

}  // namespace

TEST(ToggleButton, WakingShowsTheObjectOfTheAuthoredState) {
    for (bool isOn : {true, false}) {
        engine::Harness h;
        engine::SceneObject& toggle = h.Instantiate(ToggleJson(isOn));
        EXPECT_EQ(Shown(toggle, 0), isOn);
        EXPECT_EQ(Shown(toggle, 1), !isOn);
    }
}

TEST(ToggleButton, OnlyAChangeOfStateSwitchesTheObjectsAndRaisesOnChange) {
    engine::Harness h;
    engine::SceneObject& obj = h.Instantiate(ToggleJson(false));
    auto& toggle = *obj.GetComponent<ToggleButton>();
    std::vector<bool> raised;
    // Connected after the switch has woken, so the list holds only what the calls below raise.
    toggle.onChange.Add([&](bool state) { raised.push_back(state); });

    toggle.SetState(false);
    EXPECT_TRUE(raised.empty()) << "the current state changes nothing";
    toggle.Toggle();
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(Shown(obj, 0));
    EXPECT_FALSE(Shown(obj, 1));
    toggle.Toggle();
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(Shown(obj, 0));
    EXPECT_TRUE(Shown(obj, 1));
    // Two toggles from off give true and then false; the earlier SetState(false) adds no entry.
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST(ToggleButton, AButtonsClickListTogglesIt) {
    engine::Harness h;
    h.Instantiate(R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
        "children": [{"name": "Switch", "rect": true, "components": [
            {"type": "ToggleButton", "onObject": {"ref": "On"}, "offObject": {"ref": "Off"}},
            {"type": "Button", "onClick": [{"target": {"ref": "."}, "method": "ToggleButton.Toggle"}]}],
            "children": [{"name": "On"}, {"name": "Off"}]}]})");
    ASSERT_TRUE(h.Click("Canvas/Switch"));
    auto* toggle = engine::SceneObject::Find("Canvas/Switch")->GetComponent<ToggleButton>();
    EXPECT_TRUE(toggle->isOn);
    // The click list names its method as text, so an error here would point to a binding or call
    // that failed.
    EXPECT_EQ(h.Logs().Count(engine::LogType::Error), 0u);
}
