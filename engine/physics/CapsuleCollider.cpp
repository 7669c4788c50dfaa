/*
 * Turns a capsule's fields and scale into a key of world radius, full height and axis, then builds
 * the Bullet shape from that key alone.
 */
#include "engine/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
    ARVELLE_FIELDS(f, radius, height, direction);
}

Collider::ShapeKey CapsuleCollider::MakeShapeKey(const Vector3& scale) const {
    int axis = direction;
    if (axis < 0 || axis > 2) axis = 1;
    const Vector3 s = glm::abs(scale);
    const float along = s[axis];
    // The larger cross scale keeps the caps round: with scale (2, 3, 1) on the Y axis, radius 0.5
    // and height 2 become 1 and 6.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    return {ShapeOverlap::kCapsule,
            Vector3(std::abs(radius) * across, std::abs(height) * along, float(axis))};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const ShapeKey& key) const {
    if (direction < 0 || direction > 2)
        Log::Warning("CapsuleCollider on \"" + GetName() + "\": direction " +
                     std::to_string(direction) + " is not 0, 1 or 2; using the Y axis");
    // A zero radius still gives 0.0001. Radius 1 with height 6 leaves a straight part of 4; height
    // 1 leaves 0, a sphere.
    const float r = std::max(key.dims.x, 1e-4f);
    // Bullet measures the straight part between the two cap centres.
    const float straight = std::max(key.dims.y - 2 * r, 0.0f);
    // A bad direction is already axis 1 in the key.
    switch (static_cast<int>(key.dims.z)) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, straight);
        default:
            return std::make_unique<btCapsuleShape>(r, straight);
    }
}

}  // namespace engine
