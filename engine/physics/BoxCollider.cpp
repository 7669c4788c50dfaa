#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    ARVELLE_FIELDS(f, size);
}

namespace {

btBoxShape BoxFor(const Vector3& dims) {
    // A flat or empty box still needs a positive extent for the solver.
    const Vector3 half = glm::max(dims * 0.5f, Vector3(1e-4f));
    btBoxShape shape(btVector3(half.x, half.y, half.z));
    // Bullet rounds a box's edges by its margin, which sits inside the half
    // extents; keep it small against thin boxes so the corners stay sharp.
    const float smallest = std::min({half.x, half.y, half.z});
    shape.setMargin(std::min(0.04f, smallest * 0.5f));
    return shape;
}

}  // namespace

Collider::ShapeKey BoxCollider::MakeShapeKey(const Vector3& scale) const {
    return {ShapeOverlap::kBox, glm::abs(size * scale)};
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const ShapeKey& key) const {
    return std::make_unique<btBoxShape>(BoxFor(key.dims));
}

bool BoxCollider::Reshape(btCollisionShape& shape, const ShapeKey& key) const {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    static_cast<btBoxShape&>(shape) = BoxFor(key.dims);
    return true;
}

}  // namespace engine
