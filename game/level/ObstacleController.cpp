/*
 * Counts player contacts down from health and, at zero, switches the object off and spawns the
 * optional effect. Cooldown holds _triggerControll for 0.2 seconds after each counted contact, and
 * contacts in that time are ignored.
 */
#include "game/level/ObstacleController.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace Arvelle::core {

void ObstacleController::Describe(engine::Fields<ObstacleController>& f) {
    ARVELLE_FIELDS(f, health, poof, _triggerControll);
}

engine::Routine ObstacleController::Cooldown() {
    // Set before the wait, so that the flag covers the whole pause.
    _triggerControll = true;
    co_await engine::WaitForSeconds(0.2);
    _triggerControll = false;
}

void ObstacleController::OnTriggerEnter(engine::Collider& other) {
    if (!other.Owner().CompareTag("Player") || _triggerControll) return;
    health -= 1;
    StartRoutine(Cooldown());
    if (health <= 0) {
        Owner().SetActive(false);
        if (auto* effect = poof.Get())
            engine::Instantiate(*effect, GetTransform().Position(), engine::Quaternion(1, 0, 0, 0));
    }
}

}  // namespace Arvelle::core
