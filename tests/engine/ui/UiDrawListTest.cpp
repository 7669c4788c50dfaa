#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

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
    ASSERT_EQ(items[2].runs.size(), 2u);
    EXPECT_EQ(items[2].runs[0].kind, TextRun::Kind::Sprite);
    EXPECT_EQ(items[2].fontSize, 40);

    EXPECT_EQ(items[3].sortingOrder, 2);
    EXPECT_EQ(items[3].imageType, Image::Type::Filled);
    EXPECT_FLOAT_EQ(items[3].fillAmount, 1.0f);  // clamped
    // Overlay corners are screen pixels: the 100 x 100 default in the middle.
    EXPECT_NEAR(items[3].corners[0].x, 490, 1e-3);
    EXPECT_NEAR(items[3].corners[2].y, 1010, 1e-3);
}
