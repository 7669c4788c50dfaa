// The formation that trails the player: it keeps its start distance behind the
// character and follows it sideways, and its slots take the soldiers won in
// the simulation, one soldier per slot.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class CharacterFollow : public engine::Behaviour {
    ARVELLE_TYPE(CharacterFollow, engine::Behaviour)

public:
    // Makes `object` the child of the first slot that has no child yet; with
    // every slot taken the object stays where it is, without a parent.
    void SetNewPos(engine::SceneObject& object);

    // Authored: the slots, in the order they fill.
    std::vector<engine::Ref<engine::SceneObject>> followList;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::SceneObject> _followTarget;
    float _distanceZ = 0;
};

}  // namespace Arvelle::core
