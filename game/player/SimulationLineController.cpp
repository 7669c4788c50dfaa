/*
 * During the simulation phase, drops enemies that are gone or have no hook health left, lets
 * Reform seat the survivors, and moves the whole line by its own transform. `enemies` and `rows`
 * are matched by index, so erasing an entry shifts those behind it one place forward.
 */
#include "game/player/SimulationLineController.h"

#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/level/EnemyController.h"
#include "game/player/CharacterMove.h"

namespace Arvelle::core {

void SimulationLineController::Describe(engine::Fields<SimulationLineController>& f) {
    ARVELLE_FIELDS(f, rows, enemies);
}

void SimulationLineController::OnEnable() {
    _player = engine::SceneObject::FindWithTag("Player");
    // Copied once per enable from the authored `speed`, so later changes to the player's current
    // speed do not reach the line.
    if (_player)
        if (CharacterMove* move = _player->GetComponent<CharacterMove>()) _speed = move->speed;
    GameEvents::GameStateChange.Subscribe(this, &SimulationLineController::SetGameState);
}

void SimulationLineController::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &SimulationLineController::SetGameState);
}

void SimulationLineController::SetGameState(GameState state) {
    // Any other phase, SimulationFast included, stops the line.
    _IsRun = state == GameState::SimulationRun;
}

void SimulationLineController::Update() {
    if (!_IsRun) return;
    for (size_t i = 0; i < enemies.size(); ++i) {
        // An enemy already gone (pulled and destroyed, vanished) leaves its
        // place like one whose hooks are all in.
        EnemyController* enemy = enemies[i] ? enemies[i]->GetComponent<EnemyController>() : nullptr;
        if (enemy && enemy->GethookHealth() > 0) continue;
        enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
        Reform();
        // The enemy that moved into this place is looked at next frame.
    }
    engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + engine::Vector3(0, 0, 1) * (engine::Time::deltaTime * _speed));
}

void SimulationLineController::Reform() {
    // All survivors are detached first; one with no row left for it stays without a parent and no
    // longer moves with the line.
    for (const auto& enemy : enemies)
        if (enemy) enemy->GetTransform().SetParent(nullptr);
    for (size_t i = 0; i < enemies.size() && i < rows.size(); ++i) {
        if (!enemies[i] || !rows[i]) continue;
        engine::Transform& t = enemies[i]->GetTransform();
        t.SetParent(&rows[i]->GetTransform());
        // If B leaves A, B, C, then C is parented to rows[1], waits 0.8 s and slides into place
        // over 0.2 s.
        engine::Tween::LocalMove(t, {0, 0, 0}, 0.2f).SetDelay(0.8f);
    }
}

}  // namespace Arvelle::core
