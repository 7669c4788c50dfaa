/*
 * Lists the saved fields and gives access to the stat levels that tolerates a short array.
 */
#include "game/core/GameData.h"

#include "engine/core/Fields.h"

namespace Arvelle::core {

void GameData::Describe(engine::Fields<GameData>& f) {
    using Loomkit::RuntimeData;
    ARVELLE_FIELDS_WITH_FLAGS(f, RuntimeData, currentLevelIndex, currency, powerLevel, bowPower,
                              highScoreIndex, tutorialLevel, statLevels);
}

int32_t GameData::GetStatLevel(StatType type) const {
    // A negative type wraps to a huge index here, so it also reads 0.
    auto i = static_cast<size_t>(type);
    return i < statLevels.size() ? statLevels[i] : 0;
}

void GameData::IncrementStatLevel(StatType type) {
    if (static_cast<int32_t>(type) < 0) return;
    auto i = static_cast<size_t>(type);
    // With three elements, raising ATTACK_DAMAGE (5) resizes to six, zero-fills the gap and leaves
    // the new level at 1.
    if (i >= statLevels.size()) statLevels.resize(i + 1, 0);
    statLevels[i] += 1;
}

}  // namespace Arvelle::core
