// Removes its object 2 s after it starts (effects, loose pieces); after 0.4 s
// its collider becomes a trigger, so what is left falls through the ground.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

namespace Arvelle::core {

class DestroyDelay : public engine::Behaviour {
    ARVELLE_TYPE(DestroyDelay, engine::Behaviour)

protected:
    void Start() override;

private:
    engine::Routine MakeTrigger();
};

}  // namespace Arvelle::core
