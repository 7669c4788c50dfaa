// What a pointer handler learns about a press: where the pointer is and was
// pressed (screen pixels, origin bottom left), and which objects were hit.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct PointerEvent {
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    // The raycast target under the pointer (the graphic that was hit).
    Ref<SceneObject> hitObject;
    // The object whose handlers receive this event.
    Ref<SceneObject> target;
    // True for clicks delivered by object path (Input::ClickObject).
    bool byPath = false;
};

}  // namespace engine
