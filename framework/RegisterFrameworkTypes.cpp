/*
 * Makes the framework's types, and the methods that authored UI may call on them, known to the
 * engine by name. The SDK's types go in first, and each type that exposes UI methods is registered
 * ahead of those methods. A second call does nothing.
 */
#include "framework/RegisterFrameworkTypes.h"

#include "engine/core/Fields.h"
#include "engine/ui/UiMethods.h"
#include "framework/advert/DataPermissionPanel.h"
#include "framework/analytics/ABTestDebugPanel.h"
#include "framework/analytics/ABTestGroupButton.h"
#include "framework/analytics/ABTestListElement.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/MachineLearning.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/LoomApp.h"
#include "framework/utility/AutoSaveS.h"
#include "framework/utility/BaseM.h"
#include "framework/utility/CameraDepthMode.h"
#include "framework/utility/CameraSafeArea.h"
#include "framework/utility/CanvasBase.h"
#include "framework/utility/CanvasSafeArea.h"
#include "framework/utility/ManagerCanvas.h"
#include "framework/utility/ManagerPool.h"
#include "framework/utility/OpenHyperlinks.h"
#include "framework/utility/PoolKey.h"
#include "framework/utility/RatePopup.h"
#include "framework/utility/ToggleButton.h"
#include "sdk/RegisterSdkTypes.h"

namespace Brightloom {

void RegisterFrameworkTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work, so a call that comes back here during registration returns at once.
    done = true;
    sdk::RegisterSdkTypes();

    engine::RegisterTypes<LoomApp, BrightloomSettings, Loomkit::AutoSaveS, Analytics>();
    engine::RegisterTypes<MachineLearning, Advert::DataPermissionPanel>();
    engine::RegisterTypes<Loomkit::BaseM, Loomkit::CanvasBase, Loomkit::ManagerCanvas,
                          Loomkit::ManagerPool, Loomkit::PoolKey, Loomkit::CanvasSafeArea,
                          Loomkit::CameraSafeArea, Loomkit::ToggleButton, Loomkit::OpenHyperlinks,
                          Loomkit::CameraDepthMode>();
    engine::RegisterTypes<Loomkit::RatePopup>();
    // The lookup key is the class's ArvelleTypeName plus the method name as spelled here. Renaming
    // the method changes the key, and click lists that still name the old one get an error text
    // from Invoke.
    ARVELLE_UI_METHOD(Loomkit::RatePopup, StarClicked1);
    ARVELLE_UI_METHOD(Loomkit::RatePopup, StarClicked2);
    ARVELLE_UI_METHOD(Loomkit::RatePopup, StarClicked3);
    ARVELLE_UI_METHOD(Loomkit::RatePopup, StarClicked4);
    ARVELLE_UI_METHOD(Loomkit::RatePopup, StarClicked5);
    ARVELLE_UI_METHOD(Loomkit::RatePopup, NoThanksClicked);
    engine::RegisterTypes<ABTestDebugPanel, ABTestListElement, ABTestGroupButton>();
    ARVELLE_UI_METHOD(ABTestDebugPanel, Close);
    ARVELLE_UI_METHOD(ABTestDebugPanel, DeleteAllPrefs);
    ARVELLE_UI_METHOD(ABTestListElement, ResetOverride);
    ARVELLE_UI_METHOD(ABTestGroupButton, OnClick);
    // The signature picks the Register overload: a method without parameters ignores the authored
    // bool, one that takes a bool receives it.
    ARVELLE_UI_METHOD(Loomkit::ToggleButton, Toggle);
    ARVELLE_UI_METHOD(Loomkit::ToggleButton, SetState);
}

}  // namespace Brightloom
