/*
 * Writes the saved level to the label once, at Start, adding 1 in 64 bits so the highest level
 * cannot overflow; without a save the authored text stays.
 */
#include "game/ui/LevelPanel.h"

#include <string>

#include "engine/core/Fields.h"
#include "game/core/GameSave.h"

namespace Arvelle::core {

void LevelPanel::Describe(engine::Fields<LevelPanel>& f) {
    ARVELLE_FIELDS(f, currentLevelText);
}

void LevelPanel::Start() {
    GameSave* save = GameSave::Instance();
    if (!save || !currentLevelText) return;
    currentLevelText->SetText("LEVEL" + std::to_string(int64_t{save->GetCurrentLevel()} + 1));
}

}  // namespace Arvelle::core
