/*
 * Ties one row of the panel to a test by name. Setup stores the name and creates the buttons; a
 * button calls SetGroup on its row, which goes through Analytics and then reads the group back for
 * display.
 */
#include "framework/analytics/ABTestListElement.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "framework/analytics/ABTestGroupButton.h"
#include "framework/analytics/Analytics.h"

namespace Brightloom {

void ABTestListElement::Describe(engine::Fields<ABTestListElement>& f) {
    ARVELLE_FIELDS(f, nameText, groupText, buttonRoot, groupButtonTemplate, buttonSpacing);
}

void ABTestListElement::Setup(const std::string& testName) {
    testName_ = testName;
    if (engine::RichText* name = nameText.Get()) name->SetText(testName);
    // Stays 0 when no test has that name, so the row gets no buttons.
    int groups = 0;
    for (const ABTest& test : Analytics::GetABTests())
        if (test.Name == testName) {
            groups = test.GroupCount;
            break;
        }
    engine::RectTransform* root = buttonRoot.Get();
    engine::Template* button = groupButtonTemplate.Get();
    if (root && button) {
        // Starts at 1 because group 0 means outside the test. With a spacing of 130, group 3 lands
        // at x = 260.
        for (int group = 1; group <= groups; ++group) {
            engine::SceneObject& object = engine::Instantiate(*button, root);
            if (auto* rect = object.GetComponent<engine::RectTransform>()) {
                rect->anchoredPosition = {static_cast<float>(group - 1) * buttonSpacing, 0};
                rect->UpdateLayout();
            }
            if (auto* groupButton = object.GetComponent<ABTestGroupButton>()) {
                groupButton->groupID = group;
                groupButton->row = this;
                if (engine::RichText* label = groupButton->label.Get())
                    label->SetText(std::to_string(group));
            }
        }
    }
    Refresh();
}

void ABTestListElement::Refresh() {
    if (engine::RichText* text = groupText.Get())
        text->SetText("Group " + std::to_string(Analytics::GetGroupForABTest(testName_)));
}

void ABTestListElement::ResetOverride() {
    Analytics::ClearOverrideGroupForABTest(testName_);
    Refresh();
}

void ABTestListElement::SetGroup(int groupID) {
    Analytics::OverrideGroupForABTest(testName_, groupID);
    // Asks for the group again instead of showing groupID, since a value above the test's
    // GroupCount is ignored.
    Refresh();
}

}  // namespace Brightloom
