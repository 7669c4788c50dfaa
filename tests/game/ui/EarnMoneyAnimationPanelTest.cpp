/*
 * Drives the money effects of EarnMoneyAnimationPanel in small scenes built as text, and checks
 * where the pooled labels stand, what they say and when they hide. A test loads a scene and steps
 * it, then fires effects through static functions of the panel class. Starting points are read
 * before time moves on, landing points after a stepped number of seconds. The pool works as a
 * ring, so which label an effect takes follows from the effects fired before it in the same scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/ui/RichText.h"
#include "game/ui/EarnMoneyAnimationPanel.h"

using namespace Arvelle::core;
using engine::LogType;

namespace {

// A camera at -10 looking down +Z (the world origin lands on the screen's
// centre), an overlay canvas with the money display at (100, 1800), the
// target at (900, 300), the success screen's money source at (540, 900), and
// the panel with `labels` pooled labels.
std::string PanelScene(int labels, bool camera = true) {
    std::string pool, children;
    for (int i = 0; i < labels; ++i) {
        std::string name = "L" + std::to_string(i);
        // The comma goes before each entry but the first, since JSON allows no trailing one: two
        // labels give {"ref": "L0"}, {"ref": "L1"}. The names must match those of the children
        // below for the references to resolve.
        pool += std::string(i ? ", " : "") + R"({"ref": ")" + name + R"("})";
        // Labels start inactive, so an active one shows that an effect has taken it.
        children += std::string(i ? ", " : "") + R"({"name": ")" + name +
                    R"(", "rect": true, "active": false, "components": [{"type": "RichText"}]})";
    }
    // The fragment brings its own trailing comma, so the object list stays valid JSON when the
    // camera is left out.
    std::string cam =
        camera ? R"({"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
                 "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},)"
               : "";
    // Both anchors at [0, 0] measure the anchored position from the canvas corner, which lets the
    // tests compare screen positions with these numbers directly. The references start with "../"
    // because the three points are siblings of the panel.
    return R"({"name": "Test", "objects": [ )" + cam + R"(
        {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
            {"name": "Money", "rect": true, "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 1800]}},
            {"name": "Target", "rect": true, "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [900, 300]}},
            {"name": "Chest", "rect": true, "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [540, 900]}},
            {"name": "Effects", "rect": true, "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             "components": [{"type": "EarnMoneyAnimationPanel", "source": {"ref": "../Money"},
                             "target": {"ref": "../Target"}, "moneySource": {"ref": "../Chest"},
                             "effectPool": [)" +
           pool + R"(]}],
             "children": [)" +
           children + R"(]}]}]})";
}

EarnMoneyAnimationPanel& Panel() {
    return *engine::SceneObject::Find("Canvas/Effects")->GetComponent<EarnMoneyAnimationPanel>();
}

// Goes through the panel's transform because labels are also read after they have hidden. The
// scene must hold the panel and a label of that number, as no result is checked for null.
engine::SceneObject& Label(int i) {
    return engine::SceneObject::Find("Canvas/Effects")
        ->GetTransform()
        .Find("L" + std::to_string(i))
        ->Owner();
}

}  // namespace

TEST(EarnMoneyAnimationPanel, EarnedMoneyRisesFromTheWorldPointAndHides) {
    struct Case {
        int amount;
        const char* text;
    };
    // Zero counts as a gain and gets a plus sign, while a negative amount shows just its own
    // minus.
    const Case cases[] = {{25, "<sprite=0> +25"}, {0, "<sprite=0> +0"}, {-7, "<sprite=0> -7"}};
    engine::Harness h;
    h.LoadScene(PanelScene(3));
    h.Step();
    // Case i expects label i: the scene is shared and each effect takes the next label, so three
    // labels serve three cases without reuse.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].amount);
        EarnMoneyAnimationPanel::EarnMoneyEffect({0, 0, 0}, cases[i].amount);
        engine::SceneObject& label = Label(i);
        EXPECT_EQ(label.GetComponent<engine::RichText>()->GetText(), cases[i].text);
        EXPECT_TRUE(label.IsActiveSelf());
        engine::Vector3 start = label.GetTransform().Position();
        EXPECT_NEAR(start.x, 540, 0.5f);
        EXPECT_NEAR(start.y, 960, 0.5f);
        // The rise is sampled at 0.25 seconds, when it must be past 50 units, and at 0.55 seconds,
        // when it must have ended 200 units up with the label hidden.
        h.StepSeconds(0.25);
        EXPECT_GT(label.GetTransform().Position().y, start.y + 50);
        h.StepSeconds(0.3);
        EXPECT_NEAR(label.GetTransform().Position().y, start.y + 200, 0.5f);
        EXPECT_FALSE(label.IsActiveSelf());
    }
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
}

TEST(EarnMoneyAnimationPanel, SuccessBurstReusesTheRingAndLandsOnTheMoneyDisplay) {
    engine::Harness h;
    h.LoadScene(PanelScene(8));
    h.Step();
    // The amount does not reach the labels: each coin shows the bare sprite, without a number.
    EarnMoneyAnimationPanel::SuccesMoneyEffect(500);
    // Ten coins through eight labels: the ring went round once and two more.
    EXPECT_EQ(Panel()._nextEffectPool, 2);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        engine::SceneObject& label = Label(i);
        EXPECT_TRUE(label.IsActiveSelf());
        EXPECT_EQ(label.GetComponent<engine::RichText>()->GetText(), "<sprite=0>");
    }
    // Labels 0 and 1 were taken over by coins 9 and 10 and started again from
    // the money source.
    engine::Vector3 first = Label(0).GetTransform().Position();
    EXPECT_NEAR(first.x, 540, 0.5f);
    EXPECT_NEAR(first.y, 900, 0.5f);

    h.StepSeconds(0.5);
    // Each coin spread out by up to 200 units in x and y.
    for (int i = 0; i < 8; ++i) {
        engine::Vector3 p = Label(i).GetTransform().Position();
        EXPECT_LE(std::abs(p.x - 540), 200.5f);
        EXPECT_LE(std::abs(p.y - 900), 200.5f);
    }
    // Together with the half second above this makes 1.1 seconds, by which time the coins
    // restarted on labels 0 and 1 have landed too.
    h.StepSeconds(0.6);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        engine::Vector3 p = Label(i).GetTransform().Position();
        EXPECT_NEAR(p.x, 100, 0.5f);
        EXPECT_NEAR(p.y, 1800, 0.5f);
        EXPECT_FALSE(Label(i).IsActiveSelf());
    }
}

TEST(EarnMoneyAnimationPanel, SpendBurstFliesFromTheMoneyDisplayToTheTarget) {
    engine::Harness h;
    h.LoadScene(PanelScene(10));
    h.Step();
    EarnMoneyAnimationPanel::SpendMoneyEffect(100);
    // Label 4 stands for the whole burst; its start is read before a step can move it.
    engine::Vector3 start = Label(4).GetTransform().Position();
    EXPECT_NEAR(start.x, 100, 0.5f);
    EXPECT_NEAR(start.y, 1800, 0.5f);
    h.StepSeconds(1.1);
    engine::Vector3 end = Label(4).GetTransform().Position();
    EXPECT_NEAR(end.x, 900, 0.5f);
    EXPECT_NEAR(end.y, 300, 0.5f);
}

// Effects with nothing to show them are dropped quietly: no panel (a scene
// reload in progress), a panel without labels, or no camera for world points.
TEST(EarnMoneyAnimationPanel, EffectsWithoutPanelLabelsOrCameraAreDropped) {
    struct Case {
        const char* name;
        int labels;
        bool camera;
        bool panel;
    };
    const Case cases[] = {
        {"no panel", 0, true, false},
        {"empty pool", 0, true, true},
        {"no camera", 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Harness h;
        if (c.panel)
            h.LoadScene(PanelScene(c.labels, c.camera));
        else
            h.LoadScene(R"({"name": "Test", "objects": []})");
        h.Step();
        EarnMoneyAnimationPanel::EarnMoneyEffect({1, 2, 3}, 25);
        // The bursts fly between canvas points and need no camera, so they belong to the rows
        // without labels and are left out of the "no camera" row.
        if (c.labels == 0) {
            EarnMoneyAnimationPanel::SuccesMoneyEffect(25);
            EarnMoneyAnimationPanel::SpendMoneyEffect(25);
        }
        h.StepSeconds(1.2);
        // With zero labels the loop body does not run, which matters for the "no panel" row:
        // Label() would dereference a null canvas there.
        for (int i = 0; i < c.labels; ++i) EXPECT_FALSE(Label(i).IsActiveSelf());
        EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
        EXPECT_EQ(h.Logs().Count(LogType::Exception), 0u);
    }
}

TEST(EarnMoneyAnimationPanel, ADestroyedPanelNoLongerHearsTheEvents) {
    engine::Harness h;
    h.LoadScene(PanelScene(2));
    h.Step();
    // Shows that the panel had subscribed, without which the Empty() checks below would prove
    // nothing.
    EXPECT_FALSE(EarnMoneyAnimationPanel::OnEarnMoneyEvent.Empty());
    // The panel goes down with its parent canvas. The events are static and outlive the scene, so
    // the panel has to take itself off them.
    engine::Destroy(*engine::SceneObject::Find("Canvas"));
    h.Step();
    EXPECT_TRUE(EarnMoneyAnimationPanel::OnEarnMoneyEvent.Empty());
    EXPECT_TRUE(EarnMoneyAnimationPanel::OnSuccesMoneyEvent.Empty());
    EXPECT_TRUE(EarnMoneyAnimationPanel::OnSpendMoneyEvent.Empty());
    // Raising the event with no subscriber left must pass without an error.
    EarnMoneyAnimationPanel::EarnMoneyEffect({0, 0, 0}, 5);
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
}
