// How a rope looks: its colour and thickness. Ropes share materials by
// resource path ({"type": "RopeMaterial", "color": "#C83C3C", "width": 0.05}).
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"

namespace engine {

class RopeMaterial : public Asset {
    ARVELLE_TYPE(RopeMaterial, Asset)
public:
    Color color{1, 1, 1, 1};
    float width = 0.05f;  // world units
};

}  // namespace engine
