// A group button of an A/B debug panel row: pressing it makes its group the
// device's group for the row's test.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RichText.h"

namespace Brightloom {

class ABTestListElement;

class ABTestGroupButton : public engine::Behaviour {
    ARVELLE_TYPE(ABTestGroupButton, engine::Behaviour)
public:
    void OnClick();

    // Authored.
    engine::Ref<engine::RichText> label;
    // Set by the row that creates the button.
    int groupID = 0;
    engine::Ref<ABTestListElement> row;
};

}  // namespace Brightloom
