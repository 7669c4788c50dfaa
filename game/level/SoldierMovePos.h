// Eases a soldier's object back toward its start place in its slot after the
// frame's movement, keeping its world x within the track.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Arvelle::core {

class SoldierMovePos : public engine::Behaviour {
    ARVELLE_TYPE(SoldierMovePos, engine::Behaviour)

public:
    float _startPosX = 0;
    float _startPosZ = 0;

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace Arvelle::core
