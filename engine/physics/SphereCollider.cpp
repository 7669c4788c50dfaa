/*
 * Reduces a radius and scale to a shape key, then builds a Bullet sphere, or resizes an existing
 * one, from that key alone.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    ARVELLE_FIELDS(f, radius);
}

Collider::ShapeKey SphereCollider::MakeShapeKey(const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    // Signs drop out: radius -0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5.
    return {ShapeOverlap::kSphere, Vector3(std::abs(radius) * std::max({s.x, s.y, s.z}), 0, 0)};
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const ShapeKey& key) const {
    // A zero radius or scale still yields 1e-4; keep this floor equal to the one in Reshape.
    return std::make_unique<btSphereShape>(std::max(key.dims.x, 1e-4f));
}

bool SphereCollider::Reshape(btCollisionShape& shape, const ShapeKey& key) const {
    // The cast below is valid only for a sphere; any other shape is left unchanged.
    if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
    // What the constructor sets from the radius; the rest stays as it made it.
    static_cast<btSphereShape&>(shape).setUnscaledRadius(std::max(key.dims.x, 1e-4f));
    return true;
}

}  // namespace engine
