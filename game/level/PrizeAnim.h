// A prize that turns slowly back and forth about its vertical axis.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Arvelle::core {

class PrizeAnim : public engine::Behaviour {
    ARVELLE_TYPE(PrizeAnim, engine::Behaviour)

protected:
    void Start() override;
};

}  // namespace Arvelle::core
