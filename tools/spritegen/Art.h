// The game screens' pictures: the money coin, button and panel backgrounds,
// the sound, vibration and restart icons, the stat icons of the upgrade
// buttons and the bows of the reward bar.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Raster.h"

namespace spritegen {

struct Art {
    std::string name;  // file name without ".png"
    int width, height;
    std::function<void(Raster&)> draw;
};

const std::vector<Art>& AllArt();

}  // namespace spritegen
