// The one place that lists the framework's modules and the start-up handlers
// they attach to the lifecycle hub. The engine's earliest start-up point runs
// RegisterAll, which calls every module's Register() once; each Register()
// adds that module's rows of the table to the hub's lists (view "Client",
// canBuffer false). Since the lists are sorted, the run order is fixed by the
// order numbers alone, not by the order in which modules register. A new
// module adds one row per handler (or one row without a list when its
// Register() does other work).
#pragma once

#include <any>
#include <string>
#include <variant>
#include <vector>

#include "framework/core/TaskDelegate.h"

namespace Brightloom {

// The hub list a row registers in.
enum class HubList {
    None,
    InitAfterAssembliesLoaded,
    InitBeforeSplashScreen,
    InitBeforeSceneLoad,
    InitAfterSceneLoad,
    InitBeforeStart,
    InitOnStart,
    OnApplication_Pause,
    OnApplication_Focus,
};

struct ModuleRow {
    std::string module;
    void (*Register)();
    HubList list;
    int order;
    std::variant<std::monostate, TaskDelegate<std::any>, TaskDelegate<bool>> handler;
};

class LoomModules {
public:
    static const std::vector<ModuleRow>& Table();

    // Calls each module's Register() once, before any stage list runs.
    static void RegisterAll();
    // Adds the rows of `module` to the hub's lists; called by that module's
    // Register(). Adding the same rows twice changes nothing.
    static void AddHubHandlers(const std::string& module);
};

}  // namespace Brightloom
