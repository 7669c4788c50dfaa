/*
 * Keeps the sprite, the listener volume and a stored mute flag in step. Start() shows the stored
 * state at once, and Check() applies the volume half a second later; after that each click flips
 * the flag, stores it and applies it again from the store.
 */
#include "game/ui/SoundButton.h"

#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/platform/Preferences.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void SoundButton::Describe(engine::Fields<SoundButton>& f) {
    ARVELLE_FIELDS(f, soundOn, soundOff, image, clickButton);
}

void SoundButton::Awake() {
    if (!clickButton) {
        engine::Log::Warning("SoundButton:Awake:no clickButton on " + GetName());
        return;
    }
    clickButton->AddListener(*this, [this] { OnButtonClick(); });
}

void SoundButton::Start() {
    ShowSprite(engine::Preferences::GetInt(kMuteKey, 0) != 0);
    StartRoutine(DelayedCheck());
}

engine::Routine SoundButton::DelayedCheck() {
    co_await engine::WaitForSeconds(0.5f);
    Check();
}

void SoundButton::Check() {
    mute = engine::Preferences::GetInt(kMuteKey, 0);
    engine::AudioListener::volume = mute != 0 ? 0.0f : kFullVolume;
}

void SoundButton::OnButtonClick() {
    // `mute` is refreshed first, so the flip starts from the stored value: a stored 5 counts as
    // muted and becomes 0.
    Check();
    mute = mute == 0 ? 1 : 0;
    engine::Preferences::SetInt(kMuteKey, mute);
    ShowSprite(mute == 1);
    if (!GameEvents::SoundMuteRequest.Empty()) GameEvents::SoundMuteRequest.Invoke();
    Check();
}

void SoundButton::ShowSprite(bool muted) {
    if (image) image->sprite = muted ? soundOff : soundOn;
}

}  // namespace Arvelle::core
