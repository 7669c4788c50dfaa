// Authored references of the end of a simulation section: the spawners placed
// after it.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class SimulationEnd : public engine::Behaviour {
    ARVELLE_TYPE(SimulationEnd, engine::Behaviour)

public:
    std::vector<engine::Ref<engine::SceneObject>> spawners;
};

}  // namespace Arvelle::core
