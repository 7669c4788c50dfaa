#include "framework/RegisterFrameworkTypes.h"

#include "engine/core/Fields.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/LoomApp.h"
#include "framework/utility/AutoSaveS.h"
#include "sdk/RegisterSdkTypes.h"

namespace Brightloom {

void RegisterFrameworkTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    sdk::RegisterSdkTypes();

    engine::RegisterTypes<LoomApp, BrightloomSettings, Loomkit::AutoSaveS>();
}

}  // namespace Brightloom
