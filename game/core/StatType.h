// The player's stats. The number of each value is also its index into every
// per-stat array (upgrade levels in the save record, the stat manager's parts).
#pragma once

#include <cstdint>

#include "engine/core/Reflect.h"

namespace Arvelle::core {

enum class StatType : int32_t {
    NONE = 0,
    ATTACK_SPEED = 1,
    ATTACK_RANGE = 2,
    ATTACK_POWER = 3,
    ATTACK_INCOME = 4,
    ATTACK_DAMAGE = 5,
};

inline constexpr int kStatTypeCount = 6;

}  // namespace Arvelle::core

ARVELLE_ENUM(Arvelle::core::StatType, "NONE", "ATTACK_SPEED", "ATTACK_RANGE", "ATTACK_POWER",
             "ATTACK_INCOME", "ATTACK_DAMAGE");
