// One row of the A/B debug panel: a test's name and current group, a button
// per group (ABTestGroupButton) and a reset of the override.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace Brightloom {

class ABTestListElement : public engine::Behaviour {
    ARVELLE_TYPE(ABTestListElement, engine::Behaviour)
public:
    // Fills the row for the test of that name and adds its group buttons.
    void Setup(const std::string& testName);
    // Shows the test's current group again.
    void Refresh();
    void ResetOverride();
    void SetGroup(int groupID);

    const std::string& TestName() const { return testName_; }

    // Authored.
    engine::Ref<engine::RichText> nameText;
    engine::Ref<engine::RichText> groupText;
    engine::Ref<engine::RectTransform> buttonRoot;
    engine::Ref<engine::Template> groupButtonTemplate;
    // Pixels between the left edges of two group buttons.
    float buttonSpacing = 130;

private:
    std::string testName_;
};

}  // namespace Brightloom
