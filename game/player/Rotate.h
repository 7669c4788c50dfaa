// An endless spin about one local axis for decorative objects: half a turn
// every `_speed` seconds, adding up.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Arvelle::core {

class Rotate : public engine::Behaviour {
    ARVELLE_TYPE(Rotate, engine::Behaviour)

public:
    // Authored: the axis (the first one set wins, x before y before z) and
    // the seconds per half turn.
    bool _x = false;
    bool _y = false;
    bool _z = false;
    float _speed = 1;

protected:
    void Start() override;
};

}  // namespace Arvelle::core
