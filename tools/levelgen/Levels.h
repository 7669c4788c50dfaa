// The game's levels, in play order: the tutorial, then the regular levels of
// the cycle, each a little harder than the one before (more armoured enemies
// and archers, more negative gates and barriers, more runners).
#pragma once

#include <string>
#include <vector>

#include "Level.h"

namespace levelgen {

struct LevelFile {
    std::string file;  // below Levels/, without ".json"
    Level level;
};

std::vector<LevelFile> AllLevels();

}  // namespace levelgen
