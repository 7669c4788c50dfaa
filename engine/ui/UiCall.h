// One authored call in a UI event list: a target object, the "Type.Method"
// to call on it and the argument for methods taking a bool.
//
//     "onClick": [{"target": {"ref": "/Canvas/Panel"}, "method": "CanvasManager.OpenEndPanel"}]
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct UiCall {
    Ref<SceneObject> target;
    std::string method;
    bool argument = false;

    ARVELLE_STRUCT(UiCall);

    // Runs the call; a missing target or an unknown method is logged as an
    // error naming `owner`, never thrown at the player's tap.
    void Invoke(const std::string& owner) const;
};

}  // namespace engine
