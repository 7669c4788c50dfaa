/*
 * Registers the demo components with the engine once per process, after the game's own types.
 */
#include "app/RegisterAppTypes.h"

#include "app/DemoInputLog.h"
#include "app/DemoMaterialSwap.h"
#include "app/DemoMover.h"
#include "app/DemoPlatformLog.h"
#include "app/DemoTrackRunner.h"
#include "app/DemoWebRequest.h"
#include "engine/core/Fields.h"
#include "game/RegisterGameTypes.h"

namespace app {

void RegisterAppTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registration starts, so a nested call would return at once.
    done = true;
    Arvelle::RegisterGameTypes();

    engine::RegisterTypes<DemoMover, DemoInputLog, DemoPlatformLog, DemoMaterialSwap,
                          DemoWebRequest, DemoTrackRunner>();
}

}  // namespace app
