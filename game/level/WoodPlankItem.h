// One wooden plank of a plank stack: when an arrow breaks it, its loose parts
// fall with physics and the plank is gone 2 s later.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class WoodPlankItem : public engine::Behaviour {
    ARVELLE_TYPE(WoodPlankItem, engine::Behaviour)

public:
    void Hit();

    // Authored: the loose parts, each with a kinematic rigid body.
    std::vector<engine::Ref<engine::SceneObject>> items;
};

}  // namespace Arvelle::core
