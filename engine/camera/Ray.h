// A half-line from an origin along a unit direction, as a camera casts it
// through a screen point.
#pragma once

#include "engine/base/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
