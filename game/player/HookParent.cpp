/*
 * Passes the enemy on to the inner hook and, by polling that hook in Update, switches its own
 * object off once the hook is inactive.
 */
#include "game/player/HookParent.h"

#include "engine/core/Fields.h"
#include "game/player/HookController.h"

namespace Arvelle::core {

void HookParent::Describe(engine::Fields<HookParent>& f) {
    ARVELLE_FIELDS(f, hook);
}

void HookParent::SetEnemy(engine::SceneObject* enemy) {
    if (!hook) return;
    if (HookController* controller = hook->GetComponent<HookController>())
        controller->SetEnemy(enemy);
}

void HookParent::Update() {
    if (hook && !hook->IsActiveSelf()) Owner().SetActive(false);
}

}  // namespace Arvelle::core
