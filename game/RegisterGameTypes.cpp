#include "game/RegisterGameTypes.h"

#include "engine/core/Fields.h"
#include "framework/RegisterFrameworkTypes.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/LevelManager.h"
#include "game/core/PlayerStatConfig.h"
#include "game/core/PlayerStatManager.h"
#include "game/core/UpgradeManager.h"
#include "game/core/UpgradePriceConfig.h"

namespace Arvelle {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Brightloom::RegisterFrameworkTypes();

    using namespace Arvelle::core;
    // Managers and save data
    engine::RegisterTypes<GameManager, LevelManager, UpgradeManager, PlayerStatManager, GameSave,
                          GameData>();
    // Configuration assets
    engine::RegisterTypes<PlayerStatConfig, UpgradePriceConfig>();
}

}  // namespace Arvelle
