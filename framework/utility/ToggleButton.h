// A two-state switch: one object shown while it is on, another while it is
// off, and onChange raised with the new state whenever the state changes.
// A button's click list reaches it by name ("ToggleButton.Toggle").
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "framework/core/Multicast.h"

namespace Loomkit {

class ToggleButton : public engine::Behaviour {
    ARVELLE_TYPE(ToggleButton, engine::Behaviour)
public:
    // Does nothing when `state` is the current one.
    void SetState(bool state);
    void Toggle();

    engine::Ref<engine::SceneObject> onObject;
    engine::Ref<engine::SceneObject> offObject;
    bool isOn = false;
    Multicast<bool> onChange;

protected:
    void Awake() override;

private:
    void ShowState();
};

}  // namespace Loomkit
