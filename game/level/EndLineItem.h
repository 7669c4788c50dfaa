// One block of a finish row, showing its health. The player's arrows knock it
// down by their whole damage; at 0 it breaks and drops its money deck. The
// player touching a standing block ends the level: the row's number is saved
// as the best when it beats it, then Finish and OnGameSuccess are raised.
// Every standing block touched raises them again, so their handlers must take
// a repeat.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/RichText.h"

namespace Arvelle::core {

class EndLineItem : public engine::Behaviour {
    ARVELLE_TYPE(EndLineItem, engine::Behaviour)

public:
    void SetHealth(int32_t health);
    void TextCheck();

    int32_t _health = 0;

    // Authored.
    engine::Ref<engine::RichText> _text;
    engine::Ref<engine::Template> hitPartical;
    engine::Ref<engine::SceneObject> moneyDeck;
    engine::Ref<engine::AudioClip> _ArrowHit;

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Break();

    engine::Ref<engine::AudioSource> _arrowThrowSound;
};

}  // namespace Arvelle::core
