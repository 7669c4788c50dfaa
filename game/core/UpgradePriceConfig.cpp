/*
 * Looks up what the next upgrade of a stat costs. Both public lookups go through one linear search
 * that logs a miss and returns null, and each turns that null into its own fallback.
 */
#include "game/core/UpgradePriceConfig.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"

namespace Arvelle::core {

void UpgradePriceConfig::Describe(engine::Fields<UpgradePriceConfig>& f) {
    ARVELLE_FIELDS(f, upgradePriceHolders);
}

namespace {
std::string StatName(StatType type) {
    const auto& names = engine::EnumNames<StatType>::Get();
    // A negative value becomes a huge size_t, so it fails the bounds test too and is printed as
    // its number.
    auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : std::to_string(static_cast<int32_t>(type));
}
}  // namespace

const UpgradePriceHolder* UpgradePriceConfig::Find(StatType type) const {
    for (const UpgradePriceHolder& holder : upgradePriceHolders)
        if (holder.statType == type) return &holder;
    engine::Log::Error("Stat Type " + StatName(type) + " not found");
    return nullptr;
}

UpgradePriceHolder UpgradePriceConfig::GetPriceConfigFor(StatType type) const {
    const UpgradePriceHolder* holder = Find(type);
    return holder ? *holder : UpgradePriceHolder{};
}

int UpgradePriceConfig::GetPriceLevelFor(StatType type, int level) const {
    const UpgradePriceHolder* holder = Find(type);
    if (!holder) return -1;
    if (holder->pricePerLevel.empty()) {
        engine::Log::Error("Stat Type " + StatName(type) + " has no prices");
        return -1;
    }
    // With three prices last is 2: level 1 reads element 1, level 7 element 2. The empty check
    // above must come first, since clamp needs 0 <= last.
    int last = static_cast<int>(holder->pricePerLevel.size()) - 1;
    return holder->pricePerLevel[static_cast<size_t>(std::clamp(level, 0, last))];
}

}  // namespace Arvelle::core
