/*
 * Lists the stat tables as the asset's fields, so their values come from authored data, not code.
 */
#include "game/core/PlayerStatConfig.h"

#include "engine/core/Fields.h"

namespace Arvelle::core {

void PlayerStatConfig::Describe(engine::Fields<PlayerStatConfig>& f) {
    ARVELLE_FIELDS(f, speedPerLevel, rangePerLevel, powerPerLevel, incomePerLevel, damagePerLevel,
                   soldierDamagePerLevel);
}

}  // namespace Arvelle::core
