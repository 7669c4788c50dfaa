// The game's saved record: the level reached, the money, the bow's power
// level and reward power, the best finish mark and the upgrade level of each
// stat. Every field is saved, in this order; the asset's authored values are
// the defaults of a fresh install. GameSave is the component that changes it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/utility/AutoSaveS.h"
#include "game/core/StatType.h"

namespace Arvelle::core {

class GameData : public Loomkit::AutoSaveS {
    ARVELLE_TYPE(GameData, Loomkit::AutoSaveS)

public:
    int32_t currentLevelIndex = 0;
    int32_t currency = 0;
    int32_t powerLevel = 0;
    int32_t bowPower = 0;
    int32_t highScoreIndex = 0;
    bool tutorialLevel = false;
    // Upgrade level per StatType number; element 0 (NONE) is unused.
    std::vector<int32_t> statLevels;

    // Neither saves. A level array loaded from an older or damaged file may
    // be shorter than the stat list: missing levels read as 0 and grow the
    // array when raised.
    int32_t GetStatLevel(StatType type) const;
    void IncrementStatLevel(StatType type);
};

}  // namespace Arvelle::core
