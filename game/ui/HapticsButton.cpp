/*
 * The haptics library holds the on/off state and this component keeps no copy: it reads the switch
 * at Start to pick the sprite and again on each click to flip it. Without clickButton the sprite
 * still shows the state, but no click is listened for.
 */
#include "game/ui/HapticsButton.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/haptics/Haptics.h"

namespace Arvelle::core {

void HapticsButton::Describe(engine::Fields<HapticsButton>& f) {
    ARVELLE_FIELDS(f, hapticOn, hapticOff, image, clickButton);
}

void HapticsButton::Awake() {
    if (!clickButton) {
        engine::Log::Warning("HapticsButton:Awake:no clickButton on " + GetName());
        return;
    }
    clickButton->AddListener(*this, [this] { OnButtonClick(); });
}

void HapticsButton::Start() {
    ShowSprite(engine::Haptics::IsEnabled());
}

void HapticsButton::OnButtonClick() {
    bool enabled = !engine::Haptics::IsEnabled();
    engine::Haptics::SetEnabled(enabled);
    ShowSprite(enabled);
    if (enabled) engine::Haptics::Play(engine::HapticPreset::LightImpact);
}

void HapticsButton::ShowSprite(bool enabled) {
    if (image) image->sprite = enabled ? hapticOn : hapticOff;
}

}  // namespace Arvelle::core
