// The bow's shot mode: how many arrows one shot releases, and whether they
// carry the power-shot look and damage.
#pragma once

#include <cstdint>

#include "engine/core/Reflect.h"

namespace Arvelle::core {

enum class ShotState : int32_t {
    SimpleShot = 0,
    DoubleShot = 1,
    TripleShoot = 2,
    PowerShot = 3,
};

}  // namespace Arvelle::core

ARVELLE_ENUM(Arvelle::core::ShotState, "SimpleShot", "DoubleShot", "TripleShoot", "PowerShot");
