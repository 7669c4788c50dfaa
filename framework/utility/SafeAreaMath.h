// The interpolation both safe-area components use: the weight is clamped to
// [0, 1], and a component that sits on no loaded scene (a template's
// prototype) never registers.
#pragma once

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Loomkit::SafeAreaMath {

inline float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

inline bool InLoadedScene(const engine::SceneObject& object) {
    const engine::Scene* scene = object.GetScene();
    return scene && !scene->GetName().empty();
}

}  // namespace Loomkit::SafeAreaMath
