// The A/B debug panel: a row per test with its group, group buttons that
// override it, a reset per row, and the close button that removes the panel.
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "engine/core/SceneObject.h"
#include "framework/analytics/ABTestDebugPanel.h"
#include "framework/analytics/ABTestGroupButton.h"
#include "framework/analytics/ABTestListElement.h"
#include "framework/analytics/Analytics.h"
#include "framework/core/DevicePrefs.h"

using namespace Brightloom;

TEST(ABTestDebugPanel, RowsShowGroupsAndTheButtonsOverrideAndReset) {
    analyticstest::BootOptions options;
    options.settings = R"({"type": "BrightloomSettings", "ABTestElements": [
        {"Name": "color", "Percent": 1, "GroupCount": 2},
        {"Name": "speed", "Percent": 0, "GroupCount": 3}]})";
    options.early = [] { DevicePrefs::SetFloat("abr_color", 0.2f); };
    auto h = analyticstest::Boot(options);
    h->Step(2);
    Analytics::ShowABTestPanel();
    h->Step(2);

    engine::SceneObject* list = engine::SceneObject::Find("ABTestCanvas/Panel/List");
    ASSERT_NE(list, nullptr);
    std::vector<ABTestListElement*> rows;
    for (const auto& child : list->Children())
        rows.push_back(child->GetComponent<ABTestListElement>());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->nameText->GetText(), "color");
    EXPECT_EQ(rows[0]->groupText->GetText(), "Group 1");
    EXPECT_EQ(rows[1]->groupText->GetText(), "Group 0");
    EXPECT_EQ(rows[1]->buttonRoot->Owner().Children().size(), 3u);

    // A tap on the second group button of the first row.
    auto& buttons = rows[0]->buttonRoot->Owner().Children();
    ASSERT_EQ(buttons.size(), 2u);
    buttons[1]->GetComponent<ABTestGroupButton>()->OnClick();
    EXPECT_EQ(Analytics::GetGroupForABTest("color"), 2);
    EXPECT_EQ(rows[0]->groupText->GetText(), "Group 2");
    rows[0]->ResetOverride();
    EXPECT_EQ(rows[0]->groupText->GetText(), "Group 1");

    ASSERT_TRUE(h->Click("ABTestCanvas/Panel/Close"));
    h->Step(2);
    EXPECT_EQ(engine::SceneObject::Find("ABTestCanvas"), nullptr);
    EXPECT_FALSE(Analytics::_abTestPanel);
}
