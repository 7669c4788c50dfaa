// Sways its object from side to side along world x, back and forth forever:
// quivers waiting for arrows. A quiver that is collected switches it off.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Arvelle::core {

class ObjeMove : public engine::Behaviour {
    ARVELLE_TYPE(ObjeMove, engine::Behaviour)

public:
    // Authored.
    float _moveDistance = 0;
    float _speed = 1;
    // The first move goes to +x.
    bool _right = true;

protected:
    void Start() override;
};

}  // namespace Arvelle::core
