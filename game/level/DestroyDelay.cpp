/*
 * Runs two independent timers from Start, a delayed destroy and a routine that switches one
 * collider; an object without a collider is simply removed.
 */
#include "game/level/DestroyDelay.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Collider.h"

namespace Arvelle::core {

void DestroyDelay::Describe(engine::Fields<DestroyDelay>&) {}

void DestroyDelay::Start() {
    engine::Destroy(Owner(), 2);
    StartRoutine(MakeTrigger());
}

engine::Routine DestroyDelay::MakeTrigger() {
    co_await engine::WaitForSeconds(0.4);
    if (auto* c = GetComponent<engine::Collider>()) c->isTrigger = true;
}

}  // namespace Arvelle::core
