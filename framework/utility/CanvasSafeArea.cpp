#include "framework/utility/CanvasSafeArea.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/platform/Screen.h"
#include "framework/core/AppUtil.h"
#include "framework/utility/RectField.h"
#include "framework/utility/SafeAreaMath.h"

namespace Loomkit {

using SafeAreaMath::Lerp;

void CanvasSafeArea::Describe(engine::Fields<CanvasSafeArea>& f) {
    ARVELLE_FIELDS(f, canvas, safeAreaTransform, scale);
}

bool CanvasSafeArea::TryRegister(bool register_) {
    // Unregistering comes first, whatever the object's scene is now, so no
    // change reaches a component that has gone.
    if (!register_) {
        Brightloom::AppUtil::CallSafeAreaChange.Remove(this, &CanvasSafeArea::ApplySafeNow);
        return false;
    }
    if (!SafeAreaMath::InLoadedScene(Owner())) return false;
    if (!canvas) canvas = Owner().GetComponentInParent<engine::Canvas>(true);
    if (!safeAreaTransform)
        safeAreaTransform = dynamic_cast<engine::RectTransform*>(&GetTransform());
    if (!canvas || !safeAreaTransform) return false;
    Brightloom::AppUtil::CallSafeAreaChange.Add(this, &CanvasSafeArea::ApplySafeNow);
    ApplySafeNow();
    return true;
}

void CanvasSafeArea::ApplySafeNow() {
    if (canDebug) engine::Log::Message(Owner().GetName() + ":ApplySafeNow");
    if (!canvas || !safeAreaTransform) return;
    const engine::Rect s = engine::Screen::SafeArea();
    const engine::Rect pixels = canvas->PixelRect();
    const float W = pixels.width, H = pixels.height;
    // A canvas without size (a window being minimised) has no fractions to
    // give; the anchors stay until it has one.
    if (W <= 0 || H <= 0) return;
    safeAreaTransform->anchorMin = {Lerp(0, s.x / W, scale.x), Lerp(0, s.y / H, scale.y)};
    safeAreaTransform->anchorMax = {Lerp(1, (s.x + s.width) / W, scale.width),
                                    Lerp(1, (s.y + s.height) / H, scale.height)};
    safeAreaTransform->UpdateLayout();
}

}  // namespace Loomkit
