// The upgrade price lists, one per stat. Once a list ends its last price
// applies to every further level, so upgrades never run out. Only the first
// list of a stat is looked at.
#pragma once

#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "game/core/UpgradePriceHolder.h"

namespace Arvelle::core {

class UpgradePriceConfig : public engine::Asset {
    ARVELLE_TYPE(UpgradePriceConfig, engine::Asset)

public:
    // The first list for the stat; an empty holder (NONE, no prices) and the
    // error "Stat Type <name> not found" when there is none.
    UpgradePriceHolder GetPriceConfigFor(StatType type) const;
    // The price at `level` clamped to the list; -1 when the stat has no list
    // or its list is empty.
    int GetPriceLevelFor(StatType type, int level) const;

    std::vector<UpgradePriceHolder> upgradePriceHolders;

private:
    const UpgradePriceHolder* Find(StatType type) const;
};

}  // namespace Arvelle::core
