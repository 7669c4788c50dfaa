// The sound switch: mutes and unmutes all sound, stored in the preferences
// under "Mute" (any value other than 0 means muted; absent means sound on).
// Full volume in this game is 0.3.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace Arvelle::core {

class SoundButton : public engine::Behaviour {
    ARVELLE_TYPE(SoundButton, engine::Behaviour)

public:
    static constexpr const char* kMuteKey = "Mute";
    static constexpr float kFullVolume = 0.3f;

    // Reads the stored setting and applies the volume.
    void Check();
    void OnButtonClick();

    // Authored.
    engine::Ref<engine::Sprite> soundOn;
    engine::Ref<engine::Sprite> soundOff;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> clickButton;

    int32_t mute = 0;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine DelayedCheck();
    void ShowSprite(bool muted);
};

}  // namespace Arvelle::core
