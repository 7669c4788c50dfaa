// Base of the screens the canvas manager shows: a screen receives the data
// of the request that showed it through CustomData, and can take itself off
// the screen with RemoveCanvas.
#pragma once

#include <any>

#include "engine/async/Task.h"
#include "engine/core/Reflect.h"
#include "framework/utility/BaseM.h"

namespace Loomkit {

class CanvasBase : public BaseM {
    ARVELLE_TYPE(CanvasBase, BaseM)
public:
    // Screens override it to read their data; the base version only warns
    // when it was handed data nobody reads.
    virtual void CustomData(const std::any& customData);
    // Unregisters the screen and destroys its object one pump pass later.
    virtual engine::Task<void> RemoveCanvas();
};

}  // namespace Loomkit
