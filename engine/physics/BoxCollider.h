// A box collider: `size` is the box's full extent along the object's local
// axes, before the object's scale.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ARVELLE_TYPE(BoxCollider, Collider)
public:
    BoxCollider() { WatchShapeFields(&size, sizeof size); }

    Vector3 size{1, 1, 1};

protected:
    ShapeKey MakeShapeKey(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShape(const ShapeKey& key) const override;
    bool Reshape(btCollisionShape& shape, const ShapeKey& key) const override;
};

}  // namespace engine
