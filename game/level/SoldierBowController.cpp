/*
 * Mirrors the player's bow: each fire request makes the soldier play its animation and launch its
 * own arrow, provided the manager reports a running state. Damage arrives separately through
 * trigger contacts with enemy arrows, which lower health until the soldier is destroyed. Event
 * subscriptions last only while the component is enabled.
 */
#include "game/level/SoldierBowController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/player/ArrowController.h"

namespace Arvelle::core {

void SoldierBowController::Describe(engine::Fields<SoldierBowController>& f) {
    ARVELLE_FIELDS(f, health, arrow, fireTime);
}

void SoldierBowController::OnEnable() {
    GameEvents::FireRequest.Subscribe(this, &SoldierBowController::FireRequest);
    GameEvents::GameStateChange.Subscribe(this, &SoldierBowController::SetGameState);
}

void SoldierBowController::OnDisable() {
    GameEvents::FireRequest.Unsubscribe(this, &SoldierBowController::FireRequest);
    GameEvents::GameStateChange.Unsubscribe(this, &SoldierBowController::SetGameState);
}

void SoldierBowController::Start() {
    StartRoutine(Idle());
}

engine::Routine SoldierBowController::Idle() {
    // Fires nothing: the soldier's shots follow the player's bow.
    while (true) co_await engine::WaitForSeconds(fireTime);
}

void SoldierBowController::SetGameState(GameState state) {
    _gameStates = state;
}

// The target is local, so it is measured from the parent; the soldier has to be under its slot
// before this is called.
void SoldierBowController::GoPos() {
    engine::Tween::LocalMove(GetTransform(), {0, -1, 0}, 0.2f);
}

void SoldierBowController::FireRequest() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    const GameState state = manager->gameState();
    if (state != GameState::Run && state != GameState::FinishRun) return;
    if (engine::Animator* animator = GetComponent<engine::Animator>()) animator->SetTrigger("Fire");
    // The arrow starts 1 above and 0.5 ahead of the soldier in world axes, and gets no parent, so
    // it does not follow the soldier's movement.
    if (arrow)
        engine::Instantiate(*arrow, GetTransform().Position() + engine::Vector3(0, 1, 0.5f),
                            arrow->RootRotation());
}

void SoldierBowController::OnTriggerEnter(engine::Collider& other) {
    ArrowController* enemyArrow = ArrowController::Struck(other, "EnemyArrow");
    if (!enemyArrow) return;
    health -= enemyArrow->ArrowDamage();
    engine::Destroy(enemyArrow->Owner());
    // With health 10 and arrows of 4, health goes 6, 2, -2 and the third arrow kills. _die keeps a
    // further hit from destroying the soldier again.
    if (health <= 0 && !_die) {
        engine::Destroy(Owner());
        _die = true;
    }
}

}  // namespace Arvelle::core
