// The price list of one stat: element i is the price of the next upgrade
// while the stat is at level i.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/core/StatType.h"

namespace Arvelle::core {

struct UpgradePriceHolder {
    StatType statType = StatType::NONE;
    std::vector<int32_t> pricePerLevel;

    ARVELLE_STRUCT(UpgradePriceHolder);
};

}  // namespace Arvelle::core
