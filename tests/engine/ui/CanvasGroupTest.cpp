/*
 * Checks how CanvasGroup settings combine from an object up through its ancestors. Alpha is
 * multiplied along the chain and reaches the draw list, while interactable and blocksRaycasts hold
 * only if no group in the chain says no. A group with ignoreParentGroups ends the chain at itself,
 * and a disabled group drops out. The queries read the groups' current fields, so the tests change
 * a field and ask again without stepping the harness.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {

// Icon lies under two groups of 0.5, Plain under one, and Own cuts itself off with 0.4. The names
// are unique, which ItemFor relies on.
const char* kTree = R"({
    "name": "Canvas", "rect": true, "components": [{"type": "Canvas"}, {"type": "CanvasGroup", "alpha": 0.5}],
    "children": [
        {"name": "Panel", "rect": true, "components": [{"type": "CanvasGroup", "alpha": 0.5}],
         "children": [
            {"name": "Icon", "rect": true, "components": [{"type": "Image", "color": [1, 0, 0, 0.8]}]},
            {"name": "Own", "rect": true,
             "components": [{"type": "CanvasGroup", "alpha": 0.4, "ignoreParentGroups": true},
                            {"type": "Image"}]}
         ]},
        {"name": "Plain", "rect": true, "components": [{"type": "Image"}]}
    ]})";

// Returns the first item whose object has this name, or null if there is none; items without an
// object are skipped. The pointer leads into the given vector, so that vector has to outlive it
// and stay unchanged.
const UiDrawItem* ItemFor(const std::vector<UiDrawItem>& items, const std::string& name) {
    for (auto& item : items)
        if (item.object && item.object->GetName() == name) return &item;
    return nullptr;
}

}  // namespace

TEST(CanvasGroup, AlphaMultipliesDownTheTree) {
    Harness h;
    auto& canvas = h.Instantiate(kTree);
    SceneObject& icon = canvas.GetTransform().Find("Panel/Icon")->Owner();
    // 0.5 from Canvas times 0.5 from Panel.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon), 0.25f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(canvas.GetTransform().Find("Panel/Own")->Owner()),
                    0.4f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(canvas.GetTransform().Find("Plain")->Owner()),
                    0.5f);

    auto items = UiDrawList::Collect();
    const UiDrawItem* drawn = ItemFor(items, "Icon");
    // ASSERT rather than EXPECT, because the lines below dereference the pointer.
    ASSERT_NE(drawn, nullptr);
    EXPECT_FLOAT_EQ(drawn->groupAlpha, 0.25f);
    EXPECT_FLOAT_EQ(drawn->color.a, 0.2f);  // its own 0.8 times the groups' 0.25
    // Group alpha changes only the alpha channel, not the colour.
    EXPECT_FLOAT_EQ(drawn->color.r, 1.0f);

    // A tween writes alpha directly; a disabled group no longer counts.
    canvas.GetTransform().Find("Panel")->Owner().GetComponent<CanvasGroup>()->alpha = 0;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon), 0.0f);
    canvas.GetComponent<CanvasGroup>()->SetEnabled(false);
    canvas.GetTransform().Find("Panel")->Owner().GetComponent<CanvasGroup>()->alpha = 1;
    // With the Canvas group disabled only Panel's 1 is left; its 0.5 would still show if it
    // counted.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon), 1.0f);
}

TEST(CanvasGroup, InteractableAndBlocksRaycastsFollowTheSameChain) {
    Harness h;
    auto& canvas = h.Instantiate(kTree);
    auto* outer = canvas.GetComponent<CanvasGroup>();
    SceneObject& icon = canvas.GetTransform().Find("Panel/Icon")->Owner();
    SceneObject& own = canvas.GetTransform().Find("Panel/Own")->Owner();
    // Only the outermost group is changed, so Icon's answer has to come from two levels up.
    outer->interactable = false;
    outer->blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(icon));
    EXPECT_FALSE(CanvasGroup::BlocksRaycasts(icon));
    // Ignoring parent groups cuts the chain for every property.
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(own));
    EXPECT_TRUE(CanvasGroup::BlocksRaycasts(own));
}

TEST(CanvasGroup, AlphaOutsideRangeIsClampedWhenApplied) {
    Harness h;
    auto& o = h.Instantiate(
        R"({"name": "G", "rect": true, "components": [{"type": "CanvasGroup", "alpha": 1.5}],
                                "children": [{"name": "C", "rect": true,
                                              "components": [{"type": "CanvasGroup", "alpha": -0.5}]}]})");
    // Without clamping these would be 1.5 and 1.5 * -0.5 = -0.75.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(o), 1.0f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(o.GetTransform().Find("C")->Owner()), 0.0f);
}
