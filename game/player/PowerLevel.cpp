#include "game/player/PowerLevel.h"

#include <algorithm>

#include "game/core/PlayerStatManager.h"

namespace Arvelle::core {

int PowerLevel::Clamp(int level, size_t count) {
    if (count == 0) return 0;
    return std::clamp(level, 0, static_cast<int>(count) - 1);
}

int PowerLevel::ForDamage(int level, const PlayerStatManager& stats) {
    // Without a table GetDamage reports the missing configuration itself.
    if (!stats.playerStatConfig) return level;
    return Clamp(level, stats.playerStatConfig->damagePerLevel.size());
}

}  // namespace Arvelle::core
