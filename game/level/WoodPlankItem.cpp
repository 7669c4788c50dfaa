/*
 * Releases the plank's loose parts to the physics engine, then destroys the plank after a delay
 * that leaves them time to fall.
 */
#include "game/level/WoodPlankItem.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Rigidbody.h"

namespace Arvelle::core {

void WoodPlankItem::Describe(engine::Fields<WoodPlankItem>& f) {
    ARVELLE_FIELDS(f, items);
}

void WoodPlankItem::Hit() {
    for (auto& part : items)
        if (part)
            if (auto* body = part->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
    engine::Destroy(Owner(), 2);
}

}  // namespace Arvelle::core
