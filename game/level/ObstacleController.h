// An obstacle on the track that breaks after a number of bumps by the player,
// with a short cooldown so one stumble counts once.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace Arvelle::core {

class ObstacleController : public engine::Behaviour {
    ARVELLE_TYPE(ObstacleController, engine::Behaviour)

public:
    // Authored: bumps it takes, and an optional effect where it breaks.
    int32_t health = 1;
    engine::Ref<engine::Template> poof;

    bool _triggerControll = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Cooldown();
};

}  // namespace Arvelle::core
