// Where a banner sits on the screen; the SDK forms convert it to their own
// position values.
#pragma once

#include "engine/core/Reflect.h"

namespace Brightloom::Advert {

enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

}  // namespace Brightloom::Advert

ARVELLE_ENUM(Brightloom::Advert::AdViewPosition, "TopLeft", "TopCenter", "TopRight", "CenterLeft",
             "Centered", "CenterRight", "BottomLeft", "BottomCenter", "BottomRight");
