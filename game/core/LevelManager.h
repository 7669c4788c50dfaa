// Creates the track of the current level when the scene starts. The level
// follows from the saved level index alone: index 0 is the tutorial, then the
// regular templates repeat in a cycle without end.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"

namespace Arvelle::core {

class LevelManager : public engine::Behaviour {
    ARVELLE_TYPE(LevelManager, engine::Behaviour)

public:
    // Authored: the regular levels in play order, and the first level ever played.
    std::vector<engine::Ref<engine::Template>> levels;
    engine::Ref<engine::Template> tutorial;

protected:
    void Start() override;

private:
    engine::Routine LoadLevel();

    int _levelIndex = 0;    // position in levels of the created template (index above 0)
    int _currentLevel = 0;  // the saved level index read at start
};

}  // namespace Arvelle::core
