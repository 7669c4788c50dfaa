// What a ray cast reports about the first collider it meets.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class Transform;
class Rigidbody;

struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;

    // The transform of the collider that was hit, null when it is gone.
    Transform* GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }
    Rigidbody* GetRigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }
};

}  // namespace engine
