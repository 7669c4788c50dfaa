/*
 * Checks the flat list of draw items that UiDrawList::Collect makes from the live scene. The tests
 * instantiate JSON trees, collect once without stepping a frame, and compare order, colours, text
 * runs and corner points. Items under an overlay canvas have corners in screen pixels, while
 * labels outside any canvas are marked as world space and have corners in world units. Corners run
 * bottom left, top left, top right, bottom right, which the size and direction checks rely on.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/WorldText.h"

using namespace engine;

// The trees are created out of drawing order on purpose: "Top" comes first but has sorting order
// 2, so its bar must end up last. "Hidden" is inactive and must not appear at all.
TEST(UiDrawList, SnapshotIsSortedBackToFrontWithWhatARendererNeeds) {
    Harness h;
    h.Instantiate(
        R"({"name": "Top", "rect": true, "components": [{"type": "Canvas", "sortingOrder": 2}],
        "children": [{"name": "Bar", "rect": true,
                      "components": [{"type": "Image", "imageType": "Filled", "fillAmount": 1.5}]}]})");
    h.Instantiate(R"({"name": "Back", "rect": true, "components": [{"type": "Canvas"}],
        "children": [
            {"name": "Bg", "rect": true, "components": [{"type": "Image", "color": [0, 0, 1, 1]}]},
            {"name": "Hidden", "rect": true, "active": false, "components": [{"type": "Image"}]},
            {"name": "Earned", "rect": true, "components": [{"type": "RichText", "text": "<sprite=0> 25",
                                                             "fontSize": 40}]}
        ]})");
    h.Instantiate(R"({"name": "Gate", "components": [{"type": "RichText", "text": "+10"}]})");

    auto items = UiDrawList::Collect();
    std::vector<std::string> names;
    for (auto& item : items) names.push_back(item.object->GetName());
    // The label on a plain object has no canvas layer and draws first.
    EXPECT_EQ(names, (std::vector<std::string>{"Gate", "Bg", "Earned", "Bar"}));

    EXPECT_TRUE(items[0].worldSpace);
    EXPECT_FALSE(items[0].canvas);
    EXPECT_FALSE(items[0].raycastTarget);

    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Image);
    EXPECT_EQ(items[1].color, (Color{0, 0, 1, 1}));
    EXPECT_FALSE(items[1].worldSpace);
    EXPECT_TRUE(items[1].raycastTarget);

    EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
    // The text "<sprite=0> 25" splits into the sprite and the text after it. The count is asserted
    // so that the access to the first run below stays in range.
    ASSERT_EQ(items[2].runs.size(), 2u);
    EXPECT_EQ(items[2].runs[0].kind, TextRun::Kind::Sprite);
    EXPECT_EQ(items[2].fontSize, 40);

    EXPECT_EQ(items[3].sortingOrder, 2);
    EXPECT_EQ(items[3].imageType, Image::Type::Filled);
    EXPECT_FLOAT_EQ(items[3].fillAmount, 1.0f);  // clamped
    // Overlay corners are screen pixels: the 100 x 100 default in the middle.
    EXPECT_NEAR(items[3].corners[0].x, 490, 1e-3);
    // The expected values put the screen centre at (540, 960): half of 100 off the x gives 490 for
    // the bottom left corner, half added to the y gives 1010 for the top right.
    EXPECT_NEAR(items[3].corners[2].y, 1010, 1e-3);
}

TEST(UiDrawList, LabelsOnPlainObjectsTakeTheBoxOfTheirWorldText) {
    Harness h;
    h.Instantiate(
        R"({"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10], "rotation": [0, 90, 0]},
        "components": [{"type": "Camera"}]})");
    h.Instantiate(R"({"name": "Fixed", "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
        "components": [{"type": "RichText", "text": "10"},
                       {"type": "WorldText", "size": [3, 1], "pivot": [0, 0]}]})");
    h.Instantiate(R"({"name": "Facing", "transform": {"position": [0, 5, 0]},
        "components": [{"type": "RichText", "text": "-3.5"}, {"type": "WorldText", "facing": "Camera"}]})");
    h.Instantiate(
        R"({"name": "Default", "components": [{"type": "RichText", "text": "+1", "fontSize": 12}]})");
    auto items = UiDrawList::Collect();
    // Returns a reference into items, so items must stay alive and unchanged while it is used. A
    // missing name throws, which ends the test instead of returning a dangling reference.
    auto find = [&](const char* name) -> const UiDrawItem& {
        for (auto& item : items)
            if (item.object->GetName() == name) return item;
        throw std::runtime_error(name);
    };

    // In the object's own plane, scaled with it, pivot at the bottom left.
    const UiDrawItem& fixed = find("Fixed");
    EXPECT_EQ(fixed.corners[0], Vector3(1, 2, 3));
    // The 3 x 1 box is doubled by the object's scale: 1 + 3 * 2 = 7 and 2 + 1 * 2 = 4. The size
    // field below stays unscaled.
    EXPECT_EQ(fixed.corners[2], Vector3(7, 4, 3));
    EXPECT_EQ(fixed.size, Vector2(3, 1));
    EXPECT_FLOAT_EQ(fixed.unitsPerFontSize, WorldText::kUnitsPerFontSize);

    // Turned to the camera, which looks along +X: the label's right is -Z.
    const UiDrawItem& facing = find("Facing");
    const Vector3 right = facing.corners[3] - facing.corners[0],
                  up = facing.corners[1] - facing.corners[0];
    EXPECT_NEAR(glm::length(right - Vector3(0, 0, -2)), 0, 1e-5);
    EXPECT_NEAR(glm::length(up - Vector3(0, 1, 0)), 0, 1e-5);
    // The midpoint of two opposite corners is the box centre, so this shows that turning the label
    // leaves it centred on its object.
    EXPECT_NEAR(glm::length((facing.corners[0] + facing.corners[2]) * 0.5f - Vector3(0, 5, 0)), 0,
                1e-5);

    // Without a WorldText: a 2 x 1 box centred on the object.
    const UiDrawItem& plain = find("Default");
    EXPECT_EQ(plain.corners[0], Vector3(-1, -0.5f, 0));
    EXPECT_EQ(plain.corners[2], Vector3(1, 0.5f, 0));
    EXPECT_TRUE(plain.worldSpace);
}
