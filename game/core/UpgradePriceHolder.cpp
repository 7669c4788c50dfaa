/*
 * Lists a holder's stat and its prices for the engine's field description.
 */
#include "game/core/UpgradePriceHolder.h"

#include "engine/core/Fields.h"

namespace Arvelle::core {

void UpgradePriceHolder::Describe(engine::Fields<UpgradePriceHolder>& f) {
    ARVELLE_FIELDS(f, statType, pricePerLevel);
}

}  // namespace Arvelle::core
