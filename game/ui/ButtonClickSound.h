// The click of every UI button: placed once on the screens' canvas, it hears
// each click that ran, on any button, and plays `clickSound` on its own audio
// source. The click is let ring out, so a button that reloads the scene
// (restart, continue) is heard to its end.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"

namespace Arvelle::core {

class ButtonClickSound : public engine::Behaviour {
    ARVELLE_TYPE(ButtonClickSound, engine::Behaviour)

public:
    // Authored.
    engine::Ref<engine::AudioClip> clickSound;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClicked(engine::Button& button);
};

}  // namespace Arvelle::core
