#include "game/core/LevelManager.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "game/core/GameSave.h"

namespace Arvelle::core {

void LevelManager::Describe(engine::Fields<LevelManager>& f) {
    ARVELLE_FIELDS(f, levels, tutorial);
}

void LevelManager::Start() {
    StartRoutine(LoadLevel());
}

// Runs at once, in the frame of the start step: the level's own components
// then wake and start in the same start pass, before the first frame.
engine::Routine LevelManager::LoadLevel() {
    GameSave* save = GameSave::Instance();
    if (!save) {
        engine::Log::Error("LevelManager:LoadLevel:no GameSave");
        co_return;
    }
    _currentLevel = save->GetCurrentLevel();

    engine::Template* level = nullptr;
    if (_currentLevel == 0) {
        level = tutorial.Get();
    } else if (_currentLevel < 0) {
        engine::Log::Error("LevelManager:LoadLevel:negative level index:" +
                           std::to_string(_currentLevel));
        co_return;
    } else {
        if (levels.empty()) {
            engine::Log::Error("LevelManager:LoadLevel:no levels");
            co_return;
        }
        _levelIndex = (_currentLevel - 1) % static_cast<int>(levels.size());
        level = levels[static_cast<size_t>(_levelIndex)].Get();
    }
    if (!level) {
        engine::Log::Error("LevelManager:LoadLevel:no template for level index:" +
                           std::to_string(_currentLevel));
        co_return;
    }
    // At the template's own position and rotation, with no parent.
    engine::Instantiate(*level);
}

}  // namespace Arvelle::core
