/*
 * Keeps a camera's pixel rectangle in step with the safe area for as long as the component is
 * registered. Registering finds the camera, subscribes ApplySafeNow to the change event and
 * applies once; unregistering only unsubscribes, so the camera keeps its last rectangle.
 */
#include "framework/utility/CameraSafeArea.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/platform/Screen.h"
#include "framework/core/AppUtil.h"
#include "framework/utility/RectField.h"
#include "framework/utility/SafeAreaMath.h"

namespace Loomkit {

using SafeAreaMath::Lerp;

void CameraSafeArea::Describe(engine::Fields<CameraSafeArea>& f) {
    ARVELLE_FIELDS(f, cam, scale);
}

bool CameraSafeArea::TryRegister(bool register_) {
    if (!register_) {
        Brightloom::AppUtil::CallSafeAreaChange.Remove(this, &CameraSafeArea::ApplySafeNow);
        return false;
    }
    if (!SafeAreaMath::InLoadedScene(Owner())) return false;
    if (!cam) cam = GetComponent<engine::Camera>();
    if (!cam) return false;
    Brightloom::AppUtil::CallSafeAreaChange.Add(this, &CameraSafeArea::ApplySafeNow);
    // Registered only once this returns; the first application must not wait
    // for the next change.
    isRegistered = true;
    ApplySafeNow();
    return true;
}

void CameraSafeArea::ApplySafeNow() {
    if (!IsRegistered() || !cam) return;
    if (canDebug) engine::Log::Message(Owner().GetName() + ":ApplySafeNow");
    const float displayWidth = static_cast<float>(engine::Screen::Width());
    const float displayHeight = static_cast<float>(engine::Screen::Height());
    // A display without size has no rectangle to give the camera.
    if (displayWidth <= 0 || displayHeight <= 0) return;
    engine::Rect r = engine::Screen::SafeArea();
    r.x = r.x * scale.x;
    r.y = r.y * scale.y;
    // The x used here is already scaled. On a display 1000 wide with a safe area at x 100 and
    // width 800, scales of 1 give x 100 and width 800; scale.x 0.5 gives x 50 and width 800 + 25 =
    // 825.
    r.width = Lerp(displayWidth, r.width, scale.width) + Lerp(r.x, 0, scale.x);
    r.height = Lerp(displayHeight, r.height, scale.height) + Lerp(r.y, 0, scale.y);
    cam->SetPixelRect(r);
}

}  // namespace Loomkit
