/*
 * Keeps isOn and the two objects in step, since each change goes through SetState.
 */
#include "framework/utility/ToggleButton.h"

#include "engine/core/Fields.h"

namespace Loomkit {

void ToggleButton::Describe(engine::Fields<ToggleButton>& f) {
    ARVELLE_FIELDS(f, onObject, offObject, isOn);
}

// Shows the authored state without raising onChange.
void ToggleButton::Awake() {
    ShowState();
}

void ToggleButton::SetState(bool state) {
    if (state == isOn) return;
    isOn = state;
    // The objects are switched before listeners run, so they see the new state on screen.
    ShowState();
    onChange.Invoke(isOn);
}

void ToggleButton::Toggle() {
    SetState(!isOn);
}

void ToggleButton::ShowState() {
    if (onObject) onObject->SetActive(isOn);
    if (offObject) offObject->SetActive(!isOn);
}

}  // namespace Loomkit
