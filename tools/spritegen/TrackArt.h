// The track's textures: the running surface with its kerbs, the boards of
// the side lane and the grass beyond, each one repeat of a tiling pattern.
#pragma once

#include <vector>

#include "Art.h"

namespace spritegen {

const std::vector<Art>& TrackArt();

}  // namespace spritegen
