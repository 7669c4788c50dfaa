/*
 * Listens for state changes only while enabled and records each one, but SimulationRun alone
 * reaches the animator.
 */
#include "game/level/EnemyAnimation.h"

#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void EnemyAnimation::Describe(engine::Fields<EnemyAnimation>&) {}

void EnemyAnimation::OnEnable() {
    GameEvents::GameStateChange.Subscribe(this, &EnemyAnimation::SetGameState);
}

void EnemyAnimation::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &EnemyAnimation::SetGameState);
}

void EnemyAnimation::Start() {
    animator = GetComponent<engine::Animator>();
    if (animator) animator->SetBool("Run", false);
}

void EnemyAnimation::SetGameState(GameState state) {
    gameStates = state;
    // The animator is null until Start has fetched it; a state arriving earlier is only recorded.
    // Later states do not clear Run.
    if (state == GameState::SimulationRun && animator) animator->SetBool("Run", true);
}

}  // namespace Arvelle::core
