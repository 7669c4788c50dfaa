// Starts an enemy's run animation when the simulation phase begins.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class EnemyAnimation : public engine::Behaviour {
    ARVELLE_TYPE(EnemyAnimation, engine::Behaviour)

public:
    GameState gameStates = GameState::Start;
    engine::Ref<engine::Animator> animator;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void SetGameState(GameState state);
};

}  // namespace Arvelle::core
