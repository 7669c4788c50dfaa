// The bow of an archer enemy. It looks back down the track every frame and,
// while a gate, a soldier or the player is the first thing there, fires one
// enemy arrow toward the approaching player once a second.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"

namespace Arvelle::core {

class EnemyBowController : public engine::Behaviour {
    ARVELLE_TYPE(EnemyBowController, engine::Behaviour)

public:
    // Authored: the enemy's arrow (tagged "EnemyArrow").
    engine::Ref<engine::Template> arrow;
    bool canFire = false;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine FireLoop();
};

}  // namespace Arvelle::core
