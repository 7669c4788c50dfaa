// A sphere collider. Under a non-uniform scale the sphere stays round and
// takes the largest scale component.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ARVELLE_TYPE(SphereCollider, Collider)
public:
    SphereCollider() { WatchShapeFields(&radius, sizeof radius); }

    float radius = 0.5f;

protected:
    ShapeKey MakeShapeKey(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShape(const ShapeKey& key) const override;
    bool Reshape(btCollisionShape& shape, const ShapeKey& key) const override;
};

}  // namespace engine
