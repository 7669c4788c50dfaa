/*
 * Clicked belongs to the Button class rather than to one button, so a single connection, held
 * while this component is enabled, serves them all. The handler does nothing without a clip or an
 * active audio source.
 */
#include "game/ui/ButtonClickSound.h"

#include "engine/core/Fields.h"

namespace Arvelle::core {

void ButtonClickSound::Describe(engine::Fields<ButtonClickSound>& f) {
    ARVELLE_FIELDS(f, clickSound);
}

void ButtonClickSound::OnEnable() {
    engine::Button::Clicked.Connect(this, &ButtonClickSound::OnClicked);
}

void ButtonClickSound::OnDisable() {
    engine::Button::Clicked.Disconnect(this, &ButtonClickSound::OnClicked);
}

void ButtonClickSound::OnClicked(engine::Button&) {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source || !clickSound || !source->IsActiveAndEnabled()) return;
    source->PlayOneShot(clickSound.Get());
    source->LetRingOut();
}

}  // namespace Arvelle::core
