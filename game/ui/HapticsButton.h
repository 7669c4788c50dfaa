// The vibration switch: flips the haptics library's global switch, shows the
// matching sprite and, when vibration was switched on, plays one light tap as
// feedback.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace Arvelle::core {

class HapticsButton : public engine::Behaviour {
    ARVELLE_TYPE(HapticsButton, engine::Behaviour)

public:
    void OnButtonClick();

    // Authored.
    engine::Ref<engine::Sprite> hapticOn;
    engine::Ref<engine::Sprite> hapticOff;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> clickButton;

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowSprite(bool enabled);
};

}  // namespace Arvelle::core
