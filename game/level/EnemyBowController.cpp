/*
 * Update and the fire loop meet only in canFire: a ray sets it every frame, and the loop reads its
 * latest value once per period.
 */
#include "game/level/EnemyBowController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace Arvelle::core {

namespace {
// One bit per layer: 1 << 0 plus 1 << 3 is 9.
constexpr int kTargetMask = 9;  // layers 0 and 3
constexpr float kSightRange = 50;
constexpr double kFirePeriod = 1;
}  // namespace

void EnemyBowController::Describe(engine::Fields<EnemyBowController>& f) {
    ARVELLE_FIELDS(f, arrow);
}

void EnemyBowController::Start() {
    StartRoutine(FireLoop());
}

void EnemyBowController::Update() {
    engine::RaycastHit hit;
    // Cast along world -z from one unit above the bow, however the bow is turned. A first hit with
    // another tag gives false, so an obstacle in between blocks the shot.
    canFire = engine::Physics::Raycast(GetTransform().Position() + engine::Vector3(0, 1, 0),
                                       {0, 0, -1}, kSightRange, kTargetMask, hit) &&
              hit.collider &&
              (hit.collider->CompareTag("Gate") || hit.collider->CompareTag("Soldier") ||
               hit.collider->CompareTag("Player"));
}

engine::Routine EnemyBowController::FireLoop() {
    // Ends with the bow's object, also in the seconds between its enemy's
    // death and destruction.
    while (true) {
        co_await engine::WaitForSeconds(kFirePeriod);
        // A skipped shot is not made up for: a target seen just after this test waits for the next
        // period.
        if (!canFire || !arrow) continue;
        engine::Instantiate(*arrow, GetTransform().Position() + engine::Vector3(0, 1.5f, 0),
                            arrow->RootRotation());
        if (engine::Animator* animator = GetComponent<engine::Animator>())
            animator->SetTrigger("Fire");
    }
}

}  // namespace Arvelle::core
