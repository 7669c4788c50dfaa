// The root of a hook arrow: it stays under the bow's hook parent while the
// inner hook flies to the enemy, and hides the whole assembly once the enemy
// has hidden the inner hook (the enemy is being pulled away).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class HookParent : public engine::Behaviour {
    ARVELLE_TYPE(HookParent, engine::Behaviour)

public:
    engine::SceneObject* GetHook() const { return hook.Get(); }
    // Hands the target enemy to the inner hook.
    void SetEnemy(engine::SceneObject* enemy);

    // Authored: the inner hook, carrying the HookController.
    engine::Ref<engine::SceneObject> hook;

protected:
    void Update() override;
};

}  // namespace Arvelle::core
