/*
 * Forwards both ray cast forms to the single PhysicsWorld, which reports no hit when the distance
 * is not positive or the direction has almost no length.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, RaycastHit& hit) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask) {
    // The null hit skips filling in details.
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

}  // namespace engine
