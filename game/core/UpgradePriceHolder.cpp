#include "game/core/UpgradePriceHolder.h"

namespace Arvelle::core {

void UpgradePriceHolder::Describe(engine::Fields<UpgradePriceHolder>& f) {
    f("statType", &UpgradePriceHolder::statType)("pricePerLevel",
                                                 &UpgradePriceHolder::pricePerLevel);
}

}  // namespace Arvelle::core
