// Anchors a UI rectangle so that it covers exactly the screen's safe area
// (the part not under notches, rounded corners or system bars) within its
// canvas, and again whenever AppUtil reports a safe-area change. `scale`
// tells, per edge (x, y, width, height), how far the rectangle follows the
// safe area: 0 keeps the full canvas on that edge, 1 follows it fully.
#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/utility/BaseM.h"

namespace Loomkit {

class CanvasSafeArea : public BaseM {
    ARVELLE_TYPE(CanvasSafeArea, BaseM)
public:
    // Runs whether or not the component is registered.
    void ApplySafeNow();

    // The nearest canvas among the object and its parents, when not set.
    engine::Ref<engine::Canvas> canvas;
    // The object's own rectangle, when not set.
    engine::Ref<engine::RectTransform> safeAreaTransform;
    engine::Rect scale{1, 1, 1, 1};

protected:
    bool TryRegister(bool register_) override;
};

}  // namespace Loomkit
