// Authored references of a simulation section: its runner enemies. The
// section's end is signalled by its trigger tagged "SimulationEnd", not here.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class SimulationController : public engine::Behaviour {
    ARVELLE_TYPE(SimulationController, engine::Behaviour)

public:
    std::vector<engine::Ref<engine::SceneObject>> _runnerEnemys;
    bool _check = true;
};

}  // namespace Arvelle::core
