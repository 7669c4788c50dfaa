// The stat tables: base value of each stat by its upgrade level, the damage
// of one player arrow by power level (also the damage stat's table) and the
// damage of one soldier arrow by its level.
#pragma once

#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"

namespace Arvelle::core {

class PlayerStatConfig : public engine::Asset {
    ARVELLE_TYPE(PlayerStatConfig, engine::Asset)

public:
    std::vector<float> speedPerLevel;
    std::vector<float> rangePerLevel;
    std::vector<float> powerPerLevel;
    std::vector<float> incomePerLevel;
    std::vector<float> damagePerLevel;
    std::vector<float> soldierDamagePerLevel;
};

}  // namespace Arvelle::core
