// Small services every framework module may lean on: it creates the save
// folder "/LoomSave" below the persistent data folder, raises CallUpdate once
// per frame with the frame's delta time (the tick loop) and raises
// CallSafeAreaChange when the screen's safe area changes (checked once a
// second; the first check, a second after start, always reports a change).
// The loops start when the module registers, at the earliest start-up point.
#pragma once

#include <any>

#include "engine/async/Task.h"
#include "engine/base/Rect.h"
#include "framework/core/Multicast.h"

namespace Brightloom {

class AppUtil {
public:
    static void Register();
    static engine::Task<void> InitAfterAssembliesLoaded(std::any value);

    // Always true on a device.
    static bool HasFocus() { return true; }

    static inline Loomkit::Multicast<float> CallUpdate;
    // Never raised on a device.
    static inline Loomkit::Multicast<float> CallEditorUpdate;
    static inline Loomkit::Multicast<> CallSafeAreaChange;
    static inline engine::Rect lastSafeArea{};

private:
    static void Initialise();
    static void CreateSaveFolderAndStartLoops();
    static engine::Task<void> TickUpdate();
    static engine::Task<void> CheckSafeArea();
};

}  // namespace Brightloom
