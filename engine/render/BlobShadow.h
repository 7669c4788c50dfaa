// A soft dark spot on the ground under an object: the cheap shadow of the
// runner, enemies and soldiers. It lies flat at `groundHeight` (world Y)
// under the object's position and shrinks and fades as the object rises
// above that height, gone at `fadeHeight` above it (an enemy pulled through
// the air on a rope). Only the window draws it; it does nothing per frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class BlobShadow : public Component {
    ARVELLE_TYPE(BlobShadow, Component)
public:
    float radius = 0.5f;
    float opacity = 0.35f;
    float groundHeight = 0;
    float fadeHeight = 4;

    struct Spot {
        float radius = 0;
        float opacity = 0;
    };
    // The spot for the object standing at world height `y`; none once it is
    // `fadeHeight` or more above the ground, full size on or below it.
    Spot SpotAt(float y) const;
};

}  // namespace engine
