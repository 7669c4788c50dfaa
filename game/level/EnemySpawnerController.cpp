/*
 * Instantiates one enemy under this object's transform when the behaviour starts, switches it on
 * and tweens it to an optional end point over half a second.
 */
#include "game/level/EnemySpawnerController.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Arvelle::core {

void EnemySpawnerController::Describe(engine::Fields<EnemySpawnerController>& f) {
    ARVELLE_FIELDS(f, spawner, start, end);
}

void EnemySpawnerController::Start() {
    if (!spawner) return;
    // Without a start object the enemy appears at the spawner's own position.
    const engine::Vector3 from =
        start ? start->GetTransform().Position() : GetTransform().Position();
    engine::SceneObject& enemy =
        engine::Instantiate(*spawner, from, spawner->RootRotation(), &GetTransform());
    enemy.SetActive(true);
    if (end) engine::Tween::Move(enemy.GetTransform(), end->GetTransform().Position(), 0.5f);
}

}  // namespace Arvelle::core
