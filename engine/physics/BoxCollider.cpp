#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    ARVELLE_FIELDS(f, size);
}

Collider::ShapeKey BoxCollider::MakeShapeKey(const Vector3& scale) const {
    return {ShapeOverlap::kBox, glm::abs(size * scale)};
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const ShapeKey& key) const {
    // A flat or empty box still needs a positive extent for the solver.
    const Vector3 half = glm::max(key.dims * 0.5f, Vector3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Bullet rounds a box's edges by its margin, which sits inside the half
    // extents; keep it small against thin boxes so the corners stay sharp.
    const float smallest = std::min({half.x, half.y, half.z});
    shape->setMargin(std::min(0.04f, smallest * 0.5f));
    return shape;
}

}  // namespace engine
