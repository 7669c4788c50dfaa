/*
 * Checks scrolling of tall content in a smaller viewport, both by setting the normalized position
 * and by dragging with the pointer. The tests share one scene text and measure the result as the
 * height of the content's top edge on the screen. Position 1 shows the top of the content and 0
 * its bottom, so scrolling down moves the content up. The drag test also reads the shared journal
 * to see which pointer events reached a row inside the content.
 */
#include <gtest/gtest.h>

#include "UiTestComponents.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using uitest::Journal;

namespace {

// A 400 x 500 viewport in the middle of a 1000 x 2000 screen, with 1500 units
// of content anchored to its top.
const char* kScroll = R"({
    "name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
    "children": [{
        "name": "Scroll", "transform": {"sizeDelta": [400, 500]},
        "components": [{"type": "Image"}, {"type": "ScrollRect", "content": {"ref": "Content"}}],
        "children": [{
            "name": "Content",
            "transform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 1500]},
            "children": [{"name": "Row", "transform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                       "sizeDelta": [0, 100]},
                          "components": [{"type": "Image"}, {"type": "TapRecorder", "label": "row"}]}]
        }]
    }]})";

// Corner 1 is the top left one, and under the overlay canvas its y is in pixels.
float ContentTop(SceneObject& canvas) {
    Vector3 c[4];
    dynamic_cast<RectTransform&>(
        canvas.GetTransform().Find("Scroll/Content")->Owner().GetTransform())
        .GetWorldCorners(c);
    return c[1].y;
}

}  // namespace

TEST(ScrollRect, NormalizedPositionMovesContentAndIsClamped) {
    Harness h;
    Screen::SetSize(1000, 2000);
    auto& canvas = h.Instantiate(kScroll);
    auto* scroll = canvas.GetTransform().Find("Scroll")->Owner().GetComponent<ScrollRect>();
    // Viewport spans y 750..1250; content starts with its top at the top.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4);
    // The content is 1500 high and the viewport 500, which leaves 1000 units to scroll. The top is
    // at 1250 + (1 - position) * 1000, so 0.5 gives 1750. Values outside 0 to 1 must read back as
    // the nearest end.
    struct Case {
        float set, read, top;
    };
    const Case cases[] = {
        {0, 0, 2250},  // bottom edge at the viewport bottom: top = 750 + 1500
        {0.5f, 0.5f, 1750}, {1, 1, 1250}, {1.7f, 1, 1250}, {-3, 0, 2250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.read, 1e-4);
        EXPECT_NEAR(ContentTop(canvas), c.top, 1e-2);
    }
}

TEST(ScrollRect, ContentThatFitsKeepsTheLastValue) {
    Harness h;
    Screen::SetSize(1000, 2000);
    auto& canvas = h.Instantiate(kScroll);
    auto& content = dynamic_cast<RectTransform&>(
        canvas.GetTransform().Find("Scroll/Content")->Owner().GetTransform());
    // The content's vertical anchors coincide, so this is its height, now equal to the viewport's.
    // With nothing to scroll there is no position to work out from the layout, so the value last
    // set is returned and the content stays at 1250.
    content.sizeDelta.y = 500;
    auto* scroll = canvas.GetTransform().Find("Scroll")->Owner().GetComponent<ScrollRect>();
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-4);
    EXPECT_NEAR(ContentTop(canvas), 1250, 1e-2);
}

TEST(ScrollRect, DraggingScrollsAndCancelsTheClick) {
    Harness h;
    Screen::SetSize(1000, 2000);
    // The journal is shared between tests, so entries from an earlier one have to go before the
    // comparison below.
    Journal().clear();
    auto& canvas = h.Instantiate(kScroll);
    auto* scroll = canvas.GetTransform().Find("Scroll")->Owner().GetComponent<ScrollRect>();
    // Press on the first row (y 1150..1250) and drag up by 300 pixels.
    h.PointerDown(0.5f, 0.6f);
    h.Step();
    // From 0.6 to 0.75 of 2000 pixels is 300 upwards. The top edge goes from 1250 to 1550, and the
    // position becomes 1 - 300 / 1000 = 0.7.
    h.PointerMove(0.5f, 0.75f);
    h.Step();
    h.PointerUp();
    h.Step();
    EXPECT_NEAR(ContentTop(canvas), 1550, 1e-2);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.7f, 1e-4);
    // The row still gets its press and release, but no click is recorded once the drag has begun.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"row.down(Row)", "row.up"}));
    // Dragging past the end stops at the end.
    h.PointerDown(0.5f, 0.4f);
    h.Step();
    // This asks for 1200 pixels when only 700 are left to scroll.
    h.PointerMove(0.5f, 1.0f);
    h.Step();
    h.PointerUp();
    h.Step();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4);
}
