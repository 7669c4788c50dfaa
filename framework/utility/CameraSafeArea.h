// Restricts a camera's pixel rectangle to the screen's safe area, and again
// whenever AppUtil reports a safe-area change. `scale` tells, per edge
// (x, y, width, height), how far the rectangle follows the safe area.
#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/camera/Camera.h"
#include "engine/core/Reflect.h"
#include "framework/utility/BaseM.h"

namespace Loomkit {

class CameraSafeArea : public BaseM {
    ARVELLE_TYPE(CameraSafeArea, BaseM)
public:
    // Only while registered.
    void ApplySafeNow();

    // The camera on the same object, when not set.
    engine::Ref<engine::Camera> cam;
    engine::Rect scale{1, 1, 1, 1};

protected:
    bool TryRegister(bool register_) override;
};

}  // namespace Loomkit
