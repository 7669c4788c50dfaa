// Gives the rope of a hook arrow a colour picked at random when it starts, and
// lets it tear once the simulation is over.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/rope/RopeMaterial.h"

namespace Arvelle::core {

class RopeRandomColor : public engine::Behaviour {
    ARVELLE_TYPE(RopeRandomColor, engine::Behaviour)

public:
    engine::RopeMaterial* ChosenMaterial() const { return _material.Get(); }

    // Authored.
    std::vector<engine::Ref<engine::RopeMaterial>> materialList;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void GetSimulationEnd();

    engine::Ref<engine::RopeMaterial> _material;
};

}  // namespace Arvelle::core
