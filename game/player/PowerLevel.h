// The saved power level as the arrows use it. The save file may hold a level
// outside the model lists or the damage table (an older install, a hand-edited
// file); every reader clamps it where it uses it and leaves the file as it is.
#pragma once

#include <cstddef>

namespace Arvelle::core {

class PlayerStatManager;

class PowerLevel {
public:
    // `level` limited to 0 .. count - 1 (0 for an empty list).
    static int Clamp(int level, size_t count);
    // `level` limited to the stat tables' damage list.
    static int ForDamage(int level, const PlayerStatManager& stats);
};

}  // namespace Arvelle::core
