// Closed-form ray tests against one collider shape in world space (oriented
// box, sphere, capsule), described as for the overlap tests. They give where
// a ray from outside first meets the surface, and the outward normal there.
#pragma once

#include "engine/physics/ShapeOverlap.h"

namespace engine {

struct ShapeRaycast {
    // The ray starts at `origin` and runs along the unit vector `direction`.
    // True when it meets the shape at a distance in (0, maxDistance]; a ray
    // that starts inside the shape or on its surface does not meet it.
    static bool Test(const ShapeOverlap::Shape& shape, const btVector3& origin,
                     const btVector3& direction, btScalar maxDistance, btScalar& distance,
                     btVector3& normal);
};

}  // namespace engine
