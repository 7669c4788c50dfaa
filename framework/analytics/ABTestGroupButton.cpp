/*
 * Passes a press on to the row that created the button, with the button's groupID; without a row
 * nothing happens.
 */
#include "framework/analytics/ABTestGroupButton.h"

#include "engine/core/Fields.h"
#include "framework/analytics/ABTestListElement.h"

namespace Brightloom {

void ABTestGroupButton::Describe(engine::Fields<ABTestGroupButton>& f) {
    ARVELLE_FIELDS(f, label, groupID, row);
}

void ABTestGroupButton::OnClick() {
    if (ABTestListElement* element = row.Get()) element->SetGroup(groupID);
}

}  // namespace Brightloom
