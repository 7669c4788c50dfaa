/*
 * Checks how rectangles are laid out from anchors, pivot, anchored position and size, and how the
 * result maps to the screen. The tests create a canvas from scene text, fetch the rectangle of a
 * child and compare its four world corners with numbers worked out by hand. Under an overlay
 * canvas world units are pixels, while a world space canvas needs a camera before it has a screen
 * rectangle. The layout also runs backwards: a moved transform changes the anchored position, and
 * a wanted size changes sizeDelta.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// The cast to a reference throws if the object has a plain Transform, so a scene text that fails
// to ask for a rectangle stops the test here.
RectTransform& RectOf(SceneObject& o) {
    return dynamic_cast<RectTransform&>(o.GetTransform());
}

// The corners run clockwise from the bottom left: bottom left, top left, top right, bottom right,
// with y pointing up.
void ExpectCorners(RectTransform& rt, Rect expected) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, expected.XMin(), 1e-3);
    EXPECT_NEAR(c[0].y, expected.YMin(), 1e-3);
    EXPECT_NEAR(c[1].x, expected.XMin(), 1e-3);
    EXPECT_NEAR(c[1].y, expected.YMax(), 1e-3);
    EXPECT_NEAR(c[2].x, expected.XMax(), 1e-3);
    EXPECT_NEAR(c[2].y, expected.YMax(), 1e-3);
    EXPECT_NEAR(c[3].x, expected.XMax(), 1e-3);
    EXPECT_NEAR(c[3].y, expected.YMin(), 1e-3);
}

}  // namespace

// Screen 1000 x 2000 under an overlay canvas: world corners are pixels.
TEST(RectTransform, LayoutFromAnchorsPivotAndAnchoredPosition) {
    // The size is the span between the anchors in the parent plus sizeDelta. The pivot lies at the
    // same fraction of that span, moved by anchoredPosition, and the rectangle is then placed
    // around it.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect screen;
    };
    // Take the top bar: the anchors span 1000 x 0, so the size is 1000 x 150. The pivot lies at
    // (500, 2000 - 10), and as it is the top edge of the bar, the bottom is at 1990 - 150 = 1840.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {450, 975, 100, 50}},
        {"offset",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {100, 50},
         {460, 955, 100, 50}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}, {5, 5, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}, {800, 1900, 200, 100}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1000, 2000}},
        {"stretch with inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -100},
         {20, 50, 960, 1900}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 150}, {0, 1840, 1000, 150}},
        {"stretch, pivot off centre",
         {0.25f, 0},
         {0.75f, 0.5f},
         {0, 0},
         {0, 0},
         {0, 0},
         {250, 0, 500, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Screen::SetSize(1000, 2000);
        auto& canvas =
            h.Instantiate(R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
                                         "children": [{"name": "Box", "rect": true}]})");
        auto& box = RectOf(canvas.GetTransform().Find("Box")->Owner());
        // No frame is stepped after these writes, so asking for the corners has to lay the box out
        // from the new values.
        box.anchorMin = c.anchorMin;
        box.anchorMax = c.anchorMax;
        box.pivot = c.pivot;
        box.anchoredPosition = c.anchoredPosition;
        box.sizeDelta = c.sizeDelta;
        ExpectCorners(box, c.screen);
        auto r = box.GetScreenRect();
        // The rectangle is optional, so the test must stop here before reading from an empty one.
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->width, c.screen.width, 1e-3);
        // The pivot is where the object is.
        EXPECT_NEAR(box.Position().x, c.screen.x + c.pivot.x * c.screen.width, 1e-3);
        EXPECT_NEAR(box.Position().y, c.screen.y + c.pivot.y * c.screen.height, 1e-3);
    }
}

TEST(RectTransform, AuthoredFieldsNestedRectanglesAndScaledParent) {
    Harness h;
    Screen::SetSize(1000, 2000);
    auto& canvas = h.Instantiate(R"({
        "name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
        "children": [{
            "name": "Panel",
            "transform": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [-100, -100], "scale": [2, 2, 1]},
            "children": [{"name": "Icon", "transform": {"anchorMin": [1, 1], "anchorMax": [1, 1],
                                                        "pivot": [1, 1], "sizeDelta": [50, 20]}}]
        }]})");
    // Panel: 900 x 900 centred at (500, 500), scaled twice about its pivot.
    auto& panel = RectOf(canvas.GetTransform().Find("Panel")->Owner());
    // The anchors span the lower half, 1000 x 1000, and sizeDelta takes 100 off each side.
    // Unscaled the panel runs from 50 to 950; doubled about its centre at 500 it runs from -400 to
    // 1400.
    ExpectCorners(panel, {-400, -400, 1800, 1800});
    // Icon: top right of the panel rectangle, 50 x 20 local units, scaled.
    auto& icon = RectOf(canvas.GetTransform().Find("Panel/Icon")->Owner());
    // The icon's top right corner sits on the panel's at (1400, 1400). The panel's scale makes it
    // 100 x 40, so it starts at (1300, 1360).
    ExpectCorners(icon, {1300, 1360, 100, 40});
    EXPECT_TRUE(icon.ContainsScreenPoint({1350, 1380}));
    // This point is still on the panel but 50 pixels left of the icon, so a hit on the parent must
    // not count for the child.
    EXPECT_FALSE(icon.ContainsScreenPoint({1250, 1380}));
}

TEST(RectTransform, CanvasScalerMapsReferenceResolution) {
    Harness h;
    Screen::SetSize(2160, 3840);
    auto& canvas = h.Instantiate(R"({
        "name": "Canvas", "rect": true,
        "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                                            "referenceResolution": [1080, 1920]}],
        "children": [{"name": "Box", "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                   "anchoredPosition": [10, 10], "sizeDelta": [100, 100]}}]})");
    auto& root = RectOf(canvas);
    // 2160 / 1080 and 3840 / 1920 are both 2, so width and height agree on the factor.
    EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->ScaleFactor(), 2.0f);
    root.UpdateLayout();
    // The canvas measures itself in reference units, 2160 / 2 = 1080, while the corners of the box
    // below are in pixels: 10 * 2 = 20 and 100 * 2 = 200.
    EXPECT_NEAR(root.GetRect().width, 1080, 1e-3);
    ExpectCorners(RectOf(canvas.GetTransform().Find("Box")->Owner()), {20, 20, 200, 200});
}

TEST(RectTransform, MovingTheTransformUpdatesAnchoredPosition) {
    Harness h;
    Screen::SetSize(1000, 2000);
    auto& canvas =
        h.Instantiate(R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
                                     "children": [{"name": "Label", "rect": true}]})");
    auto& label = RectOf(canvas.GetTransform().Find("Label")->Owner());
    // Moved in the frame it was created as a tween or SetPosition would: the layout keeps the move.
    label.SetPosition({700, 1200, 0});
    // The layout run must take the move over into anchoredPosition instead of putting the label
    // back. The label is anchored to the centre at (500, 1000), so (700, 1200) becomes (200, 200).
    h.Step();
    EXPECT_NEAR(label.anchoredPosition.x, 200, 1e-3);
    EXPECT_NEAR(label.anchoredPosition.y, 200, 1e-3);
    EXPECT_NEAR(label.Position().x, 700, 1e-3);
    // And anchoredPosition moves the transform.
    label.anchoredPosition = {0, -100};
    // The new value is applied without a frame: 1000 - 100 = 900.
    label.UpdateLayout();
    EXPECT_NEAR(label.Position().y, 900, 1e-3);
}

TEST(RectTransform, WorldSpaceCanvasUsesItsOwnTransformAndSize) {
    Harness h;
    auto& canvas = h.Instantiate(R"({
        "name": "HealthCanvas", "transform": {"position": [10, 2, 5], "sizeDelta": [2, 0.5]},
        "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
        "children": [{"name": "Bar", "transform": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0],
                                                   "sizeDelta": [0, 0]}}]})");
    auto& bar = RectOf(canvas.GetTransform().Find("Bar")->Owner());
    // The canvas is 2 x 0.5 units around (10, 2), so its bottom left corner is (9, 1.75). The bar
    // takes the left half of it at full height.
    ExpectCorners(bar, {9, 1.75f, 1, 0.5f});
    // No camera: no screen rectangle (and so no hits).
    EXPECT_FALSE(bar.GetScreenRect());
    // An orthographic camera 10 units behind, showing 10 x 20 units of a
    // 1080 x 1920 screen centred on (10, 2): 108 pixels per unit.
    auto& cam = h.Instantiate(
        R"({"name": "Cam", "tag": "MainCamera", "transform": {"position": [10, 2, -5]},
        "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 8.888889}]})");
    (void)cam;
    // The orthographic size is half the visible height, so 2 * 8.888889 units fill 1920 pixels,
    // which gives the 108. The bar starts 1 unit left of the view's centre and 0.25 below it,
    // hence 540 - 108 and 960 - 27.
    auto r = bar.GetScreenRect();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, 540 - 108, 0.5);
    EXPECT_NEAR(r->y, 960 - 0.25 * 108, 0.5);
    EXPECT_NEAR(r->width, 108, 0.5);
    EXPECT_NEAR(r->height, 54, 0.5);
    EXPECT_TRUE(bar.ContainsScreenPoint({500, 950}));
}

TEST(RectTransform, SetSizeWithCurrentAnchors) {
    Harness h;
    Screen::SetSize(1000, 2000);
    auto& canvas =
        h.Instantiate(R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
                                     "children": [{"name": "Bar", "transform": {"anchorMin": [0.2, 0], "anchorMax": [0.6, 0]}}]})");
    auto& bar = RectOf(canvas.GetTransform().Find("Bar")->Owner());
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 40);
    // The anchors span 0.4 * 1000 = 400 units, so a width of 300 needs a sizeDelta of -100. The
    // vertical anchors coincide, and there sizeDelta is the height itself.
    EXPECT_NEAR(bar.sizeDelta.x, -100, 1e-3);
    EXPECT_NEAR(bar.GetRect().width, 300, 1e-3);
    EXPECT_NEAR(bar.GetRect().height, 40, 1e-3);
}
