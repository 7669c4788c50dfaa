/*
 * Checks how pointer input finds its way to UI handlers. The tests build canvases from JSON, feed
 * a press and release through the harness and step a frame, then read the shared journal in which
 * the recorder components log what they received. A press goes to the topmost raycast target under
 * the pointer and from there up to the nearest ancestor that handles it; a click follows only if
 * the release belongs to the same target. Clicks by object path take a second route that needs
 * neither coordinates nor a frame. The journal outlives a single harness, so tests that compare it
 * clear it first.
 */
#include <gtest/gtest.h>

#include "UiTestComponents.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEventSystem.h"

using namespace engine;
using uitest::Journal;
using Lines = std::vector<std::string>;

namespace {

// A full-screen image with a recorder labelled with the object's name.
std::string Layer(const std::string& name, const std::string& extra = "",
                  const std::string& children = "") {
    // The extra text is spliced into the Image component right after its type, so it must start
    // with a comma, as in `, "raycastTarget": false`. Children are one or more JSON objects joined
    // by commas, or nothing.
    return R"({"name": ")" + name +
           R"(", "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               "components": [{"type": "Image")" +
           extra + R"(}, {"type": "TapRecorder", "label": ")" + name + R"("}], "children": [)" +
           children + "]}";
}

std::string CanvasOf(const std::string& name, int sortingOrder, const std::string& children) {
    return R"({"name": ")" + name + R"(", "rect": true,
               "components": [{"type": "Canvas", "sortingOrder": )" +
           std::to_string(sortingOrder) + R"(}],
               "children": [)" +
           children + "]}";
}

// Coordinates are fractions of the screen, so the default is its centre. Press and release are
// both queued before the one step, which must still deliver down, up and click in that order.
void Tap(Harness& h, float x = 0.5f, float y = 0.5f) {
    h.PointerDown(x, y);
    h.PointerUp();
    h.Step();
}

}  // namespace

// Each case stacks full-screen layers that all lie under the screen centre, so only the order and
// the blocking rules decide who gets the tap. The journal is compared as a whole, which also
// proves that the covered layers received nothing.
TEST(UiEventSystem, TapGoesToTheTopmostRaycastTarget) {
    struct Case {
        const char* name;
        std::vector<std::string> trees;
        Lines journal;
    };
    const Case cases[] = {
        {"higher sorting order wins over later canvas",
         {CanvasOf("Front", 1, Layer("A")), CanvasOf("Back", 0, Layer("B"))},
         {"A.down(A)", "A.up", "A.click"}},
        {"equal sorting order: the later canvas",
         {CanvasOf("One", 0, Layer("A")), CanvasOf("Two", 0, Layer("B"))},
         {"B.down(B)", "B.up", "B.click"}},
        {"later sibling above earlier",
         {CanvasOf("C", 0, Layer("First") + "," + Layer("Second"))},
         {"Second.down(Second)", "Second.up", "Second.click"}},
        {"child above parent",
         {CanvasOf("C", 0, Layer("Parent", "", Layer("Child")))},
         {"Child.down(Child)", "Child.up", "Child.click"}},
        {"non-raycast image lets the tap through",
         {CanvasOf("C", 0, Layer("Bottom") + "," + Layer("Top", R"(, "raycastTarget": false)"))},
         {"Bottom.down(Bottom)", "Bottom.up", "Bottom.click"}},
        {"group that does not block raycasts",
         {CanvasOf(
             "C", 0,
             Layer("Bottom") + "," +
                 R"({"name": "Fade", "rect": true, "components": [{"type": "CanvasGroup", "blocksRaycasts": false}],
                           "children": [)" +
                 Layer("Top") + "]}")},
         {"Bottom.down(Bottom)", "Bottom.up", "Bottom.click"}},
        {"nested canvas overriding sorting",
         {CanvasOf(
             "C", 0,
             R"({"name": "Popup", "rect": true, "components": [{"type": "Canvas", "overrideSorting": true,
                                                                      "sortingOrder": 5}],
                       "children": [)" +
                 Layer("Popup") + "]}," + Layer("Later"))},
         {"Popup.down(Popup)", "Popup.up", "Popup.click"}},
        {"disabled canvas takes nothing",
         {CanvasOf("Back", 0, Layer("B")),
          R"({"name": "Off", "rect": true, "components": [{"type": "Canvas", "sortingOrder": 9, "enabled": false}],
              "children": [)" +
              Layer("A") + "]}"},
         {"B.down(B)", "B.up", "B.click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps the canvases of the previous one out of the raycast.
        Harness h;
        Journal().clear();
        for (auto& tree : c.trees) h.Instantiate(tree);
        Tap(h);
        EXPECT_EQ(Journal(), c.journal);
    }
}

TEST(UiEventSystem, InactiveAndMissedTargetsTakeNothing) {
    Harness h;
    Journal().clear();
    auto& canvas =
        h.Instantiate(CanvasOf("C", 0, R"({"name": "Box", "transform": {"sizeDelta": [100, 100]},
        "components": [{"type": "Image"}, {"type": "TapRecorder", "label": "Box"}]})"));
    // The box covers 490 to 590 across and 910 to 1010 up, while this tap lands near (108, 192).
    Tap(h, 0.1f, 0.1f);  // outside the box
    EXPECT_TRUE(Journal().empty());
    canvas.GetTransform().Find("Box")->Owner().SetActive(false);
    Tap(h);
    EXPECT_TRUE(Journal().empty());
    // The point (500, 960) lies within the box's rectangle, so a null result comes from the box
    // being inactive and not from a miss.
    EXPECT_EQ(UiEventSystem::Raycast({500, 960}), nullptr);
}

TEST(UiEventSystem, PointerDownReachesTheNearestHandlerAboveTheHit) {
    Harness h;
    Journal().clear();
    // The tap area: a DownOnly on the parent, the hit graphic a child label.
    h.Instantiate(CanvasOf("Canvas", 0, R"({"name": "TapArea",
        "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "DownOnly", "label": "start"}],
        "children": [{"name": "Label", "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                      "components": [{"type": "RichText", "text": "TAP TO START"}]}]})"));
    h.PointerDown(0.5f, 0.3f);
    h.Step();
    EXPECT_EQ(Journal(), Lines{"start.down"});
    h.Step(3);  // held: no repeat
    h.PointerUp();
    h.Step();
    // DownOnly handles nothing but the press, so neither the release nor the click leaves a line.
    EXPECT_EQ(Journal(), Lines{"start.down"});
}

TEST(UiEventSystem, ClickNeedsPressAndReleaseOnTheSameTarget) {
    Harness h;
    Journal().clear();
    h.Instantiate(CanvasOf(
        "C", 0,
        R"({"name": "Left", "transform": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
                               "components": [{"type": "Image"}, {"type": "TapRecorder", "label": "L"}]},
                              {"name": "Right", "transform": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                               "components": [{"type": "Image"}, {"type": "TapRecorder", "label": "R"}]})"));
    h.PointerDown(0.25f, 0.5f);
    h.Step();
    // The pointer crosses from the left half into the right one at 0.5. Press, move and release
    // each get a frame of their own, so the move is seen while the pointer is held.
    h.PointerMove(0.75f, 0.5f);
    h.Step();
    h.PointerUp();
    h.Step();
    // Up goes to the pressed object; no click anywhere.
    EXPECT_EQ(Journal(), (Lines{"L.down(Left)", "L.up"}));
}

TEST(UiEventSystem, ButtonClickByTapAndNotWhenNonInteractable) {
    Harness h;
    auto& canvas =
        h.Instantiate(CanvasOf("C", 0, R"({"name": "Buy", "transform": {"sizeDelta": [400, 200]},
        "components": [{"type": "Image"}, {"type": "Button"}],
        "children": [{"name": "Price", "transform": {"sizeDelta": [300, 100]}, "components": [{"type": "RichText"}]}]})"));
    auto* button = canvas.GetTransform().Find("Buy")->Owner().GetComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    Tap(h);  // lands on the price label, bubbles to the button
    EXPECT_EQ(clicks, 1);
    // The image and label still take the hit, but a non-interactable button must not call its
    // listeners, so the count stays at 1.
    button->interactable = false;
    Tap(h);
    EXPECT_EQ(clicks, 1);
}

TEST(UiEventSystem, ClickByPath) {
    Harness h;
    Journal().clear();
    auto& canvas = h.Instantiate(CanvasOf("Canvas", 0, R"(
        {"name": "Start", "rect": true, "components": [{"type": "TapRecorder", "label": "start"}],
         "children": [{"name": "Label", "rect": true, "components": [{"type": "RichText"}]}]},
        {"name": "Buy", "rect": true, "components": [{"type": "Button", "interactable": false}]},
        {"name": "Plain", "rect": true, "components": [{"type": "Image"}]},
        {"name": "Ghost", "rect": true, "components": [{"type": "CanvasGroup", "blocksRaycasts": false}],
         "children": [{"name": "Inner", "rect": true, "components": [{"type": "TapRecorder", "label": "ghost"}]}]})"));

    // There is no step between the click and the check: a click by path delivers down, up and
    // click before it returns.
    EXPECT_TRUE(h.Click("Canvas/Start"));
    EXPECT_EQ(Journal(), (Lines{"start.down(Start)", "start.up", "start.click"}));
    Journal().clear();
    // A child without handlers: its nearest ancestor with one takes it.
    EXPECT_TRUE(Input::ClickObject("Canvas/Start/Label"));
    // The down event names the object that was asked for, Label, although the handler sits on its
    // parent Start.
    EXPECT_EQ(Journal(), (Lines{"start.down(Label)", "start.up", "start.click"}));
    Journal().clear();

    // A click by path returns false when nobody can take it, be it for a missing object, no
    // handler, a disabled button, a group that lets hits through or an inactive object.
    EXPECT_FALSE(h.Click("Canvas/Missing"));
    EXPECT_FALSE(h.Click("Nowhere/Start"));
    EXPECT_FALSE(h.Click("Canvas/Plain"));        // nothing handles it
    EXPECT_FALSE(h.Click("Canvas/Buy"));          // not interactable
    EXPECT_FALSE(h.Click("Canvas/Ghost/Inner"));  // hits pass through its group
    canvas.GetTransform().Find("Start")->Owner().SetActive(false);
    EXPECT_FALSE(h.Click("Canvas/Start"));
    // The journal was cleared before the refused clicks, so an empty one shows that none of them
    // delivered even a down event.
    EXPECT_TRUE(Journal().empty());

    auto* buy = canvas.GetTransform().Find("Buy")->Owner().GetComponent<Button>();
    int clicks = 0;
    buy->AddListener([&] { ++clicks; });
    // Only the flag changes, and the same path that was refused above now succeeds.
    buy->interactable = true;
    EXPECT_TRUE(h.Click("Canvas/Buy"));
    EXPECT_EQ(clicks, 1);
}

TEST(UiEventSystem, HandlerThatThrowsIsLogged) {
    Harness h;
    auto& canvas = h.Instantiate(CanvasOf("C", 0, Layer("A")));
    auto* button = &canvas.GetTransform().Find("A")->Owner().AddComponent<Button>();
    button->AddListener([] { throw std::runtime_error("listener failed"); });
    // The listener's exception must not escape from the step, or the test would end here. It is
    // expected in the log instead.
    Tap(h);
    EXPECT_TRUE(h.Logs().Contains("listener failed"));
}

TEST(UiEventSystem, CanvasThatSurvivesSceneLoadsStaysOnTop) {
    Harness h;
    Journal().clear();
    SceneObject& panel = h.Instantiate(CanvasOf("DataCanvas", 100, Layer("Consent")));
    // The panel survives the scene load below, so the reference to it stays usable afterwards.
    SceneObject::DontDestroyOnLoad(panel);
    h.LoadScene(R"({"name": "Level", "objects": [)" + CanvasOf("Canvas", 0, Layer("Game")) + "]}");
    Tap(h);
    EXPECT_EQ(Journal(), (Lines{"Consent.down(Consent)", "Consent.up", "Consent.click"}));
    Journal().clear();
    // With the surviving panel inactive, its sorting order of 100 no longer counts and the tap
    // reaches the loaded scene's canvas.
    panel.SetActive(false);
    Tap(h);
    EXPECT_EQ(Journal(), (Lines{"Game.down(Game)", "Game.up", "Game.click"}));
    EXPECT_FALSE(h.Click("DataCanvas/Consent"));  // inactive now
}
