// Scene queries and world settings. Layers are the 32 layers of SceneObject;
// a layer mask has bit n set to include layer n.
#pragma once

#include <limits>

#include "engine/base/Math.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Physics {
public:
    static constexpr int AllLayers = -1;

    // Gravity of every body that uses it; read at each step.
    static inline Vector3 gravity{0, -9.81f, 0};

    // The first enabled collider on an active object that the ray from
    // `origin` along `direction` meets within `maxDistance`, triggers
    // included, on a layer in `layerMask`. A ray that starts inside a collider
    // does not report that collider. Colliders see their transforms' poses as
    // of the last physics step, or of the moment they were enabled.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        int layerMask, RaycastHit& hit);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = AllLayers);
};

}  // namespace engine
