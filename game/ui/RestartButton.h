// Reloads the scene at any time, leaving the save as it is: money picked up
// in the abandoned run stays, and the same level starts again.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

namespace Arvelle::core {

class RestartButton : public engine::Behaviour {
    ARVELLE_TYPE(RestartButton, engine::Behaviour)

public:
    // Authored.
    engine::Ref<engine::Button> clickButton;

    // A reload is already requested: further clicks before it happens do
    // nothing, so one double tap reloads once.
    bool _restarting = false;

protected:
    void Awake() override;

private:
    void OnClick();
};

}  // namespace Arvelle::core
