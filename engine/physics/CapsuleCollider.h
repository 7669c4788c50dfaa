// A capsule collider: a cylinder with round caps along one local axis
// (`direction` 0 = X, 1 = Y, 2 = Z). `height` is the full length, caps
// included; a height below twice the radius gives a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ARVELLE_TYPE(CapsuleCollider, Collider)
public:
    CapsuleCollider() {
        WatchShapeFields(&radius,
                         static_cast<size_t>(reinterpret_cast<const char*>(&direction + 1) -
                                             reinterpret_cast<const char*>(&radius)));
    }

    float radius = 0.5f;
    float height = 2;
    int direction = 1;

protected:
    ShapeKey MakeShapeKey(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShape(const ShapeKey& key) const override;
};

}  // namespace engine
