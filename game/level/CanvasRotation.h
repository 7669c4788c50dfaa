// Either spins a UI element steadily (45° a second about its z axis) or holds
// its object at a fixed world tilt of 6° about x, whatever its parent does.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Arvelle::core {

class CanvasRotation : public engine::Behaviour {
    ARVELLE_TYPE(CanvasRotation, engine::Behaviour)

public:
    // Authored: spin mode for a UI element, otherwise upright mode.
    bool _ui = false;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

}  // namespace Arvelle::core
