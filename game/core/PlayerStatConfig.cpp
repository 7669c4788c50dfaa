#include "game/core/PlayerStatConfig.h"

namespace Arvelle::core {

ARVELLE_REGISTER_TYPE(PlayerStatConfig, engine::Asset);

void PlayerStatConfig::Describe(engine::Fields<PlayerStatConfig>& f) {
    f("speedPerLevel", &PlayerStatConfig::speedPerLevel)       //
        ("rangePerLevel", &PlayerStatConfig::rangePerLevel)    //
        ("powerPerLevel", &PlayerStatConfig::powerPerLevel)    //
        ("incomePerLevel", &PlayerStatConfig::incomePerLevel)  //
        ("damagePerLevel", &PlayerStatConfig::damagePerLevel)  //
        ("soldierDamagePerLevel", &PlayerStatConfig::soldierDamagePerLevel);
}

}  // namespace Arvelle::core
