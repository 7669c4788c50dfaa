#include "game/core/GameData.h"

namespace Arvelle::core {

ARVELLE_REGISTER_TYPE(GameData, Loomkit::AutoSaveS);

void GameData::Describe(engine::Fields<GameData>& f) {
    using Loomkit::RuntimeData;
    f("currentLevelIndex", &GameData::currentLevelIndex, RuntimeData)  //
        ("currency", &GameData::currency, RuntimeData)                 //
        ("powerLevel", &GameData::powerLevel, RuntimeData)             //
        ("bowPower", &GameData::bowPower, RuntimeData)                 //
        ("highScoreIndex", &GameData::highScoreIndex, RuntimeData)     //
        ("tutorialLevel", &GameData::tutorialLevel, RuntimeData)       //
        ("statLevels", &GameData::statLevels, RuntimeData);
}

int32_t GameData::GetStatLevel(StatType type) const {
    auto i = static_cast<size_t>(type);
    return i < statLevels.size() ? statLevels[i] : 0;
}

void GameData::IncrementStatLevel(StatType type) {
    if (static_cast<int32_t>(type) < 0) return;
    auto i = static_cast<size_t>(type);
    if (i >= statLevels.size()) statLevels.resize(i + 1, 0);
    statLevels[i] += 1;
}

}  // namespace Arvelle::core
