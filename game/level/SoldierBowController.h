// A soldier won in the simulation: it runs in the formation behind the player,
// shoots one arrow each time the player's bow releases a shot during the run
// and the finish run, and dies to the enemies' arrows.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class SoldierBowController : public engine::Behaviour {
    ARVELLE_TYPE(SoldierBowController, engine::Behaviour)

public:
    // Slides the soldier into its slot.
    void GoPos();

    void OnTriggerEnter(engine::Collider& other) override;

    // Authored.
    float health = 0;
    engine::Ref<engine::Template> arrow;
    float fireTime = 1;

    bool _die = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void FireRequest();
    void SetGameState(GameState state);
    engine::Routine Idle();

    GameState _gameStates = GameState::Start;
};

}  // namespace Arvelle::core
