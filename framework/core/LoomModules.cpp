/*
 * Holds one table that ties each module to its registration function and to the hub list, order
 * and handler it wants. RegisterAll walks the table and calls each registration function once. A
 * module's Register can then call AddHubHandlers with its own name, as Helper does, which walks
 * the table again and puts that module's handlers on the LoomApp lists. LoomApp hooks RegisterAll
 * to the subsystem registration point, so the lists are filled before the later start-up points
 * invoke them.
 */
#include "framework/core/LoomModules.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "framework/advert/MedTandor/MnTandorMax.h"
#include "framework/advert/MnAdvert.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/AnalyticsParameters.h"
#include "framework/analytics/AutomaticEvents.h"
#include "framework/analytics/MachineLearning.h"
#include "framework/analytics/MnAdjust.h"
#include "framework/analytics/MnFirebase.h"
#include "framework/analytics/MnOrvix.h"
#include "framework/core/AppUtil.h"
#include "framework/core/Helper.h"
#include "framework/core/LoomApp.h"
#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"
#include "framework/utility/SetFrameRate.h"

namespace Brightloom {

namespace {

// Stage and Flag fix the delegate type a row stores, and AddHubHandlers later uses that type to
// choose between stage and flag lists. A handler with the wrong parameter type does not compile
// here.
TaskDelegate<std::any> Stage(engine::Task<void> (*handler)(std::any)) {
    return handler;
}
TaskDelegate<bool> Flag(engine::Task<void> (*handler)(bool)) {
    return handler;
}

// Maps a list name to the hub's own static object, so nothing is owned by the caller. Pause, focus
// and None give null, which AddHubHandlers relies on to detect a mismatch. A new stage needs a
// case here, or its rows end in the error log.
ActionSortedBase<std::any>* StageList(HubList list) {
    switch (list) {
        case HubList::InitAfterAssembliesLoaded:
            return &LoomApp::InitAfterAssembliesLoaded;
        case HubList::InitBeforeSplashScreen:
            return &LoomApp::InitBeforeSplashScreen;
        case HubList::InitBeforeSceneLoad:
            return &LoomApp::InitBeforeSceneLoad;
        case HubList::InitAfterSceneLoad:
            return &LoomApp::InitAfterSceneLoad;
        case HubList::InitBeforeStart:
            return &LoomApp::InitBeforeStart;
        case HubList::InitOnStart:
            return &LoomApp::InitOnStart;
        default:
            return nullptr;
    }
}

// Counterpart of StageList for the two lists whose handlers take a bool; stage names give null.
ActionSortedBase<bool>* FlagList(HubList list) {
    switch (list) {
        case HubList::OnApplication_Pause:
            return &LoomApp::OnApplication_Pause;
        case HubList::OnApplication_Focus:
            return &LoomApp::OnApplication_Focus;
        default:
            return nullptr;
    }
}

}  // namespace

const std::vector<ModuleRow>& LoomModules::Table() {
    using L = HubList;
    // Built on the first call and kept for the rest of the process, so the returned reference
    // stays valid. A module takes one row per handler and repeats its name and Register in each.
    static const std::vector<ModuleRow> rows = {
        // module     Register()           hub list                        order  handler
        {"AppUtil", &AppUtil::Register, L::InitAfterAssembliesLoaded, -1,
         Stage(&AppUtil::InitAfterAssembliesLoaded)},
        {"AutomaticEvents", &AutomaticEvents::Register, L::InitAfterAssembliesLoaded, 10,
         Stage(&AutomaticEvents::InitAfterAssembliesLoaded)},
        {"MnEvents", &MnEvents::Register, L::InitAfterAssembliesLoaded, 10,
         Stage(&MnEvents::InitAfterAssembliesLoadedRegister)},
        {"Helper", &Helper::Register, L::InitBeforeSceneLoad, -11,
         Stage(&Helper::InitBeforeSceneLoad)},
        {"Helper", &Helper::Register, L::OnApplication_Pause, -10,
         Flag(&Helper::OnApplication_Pause)},
        {"Helper", &Helper::Register, L::OnApplication_Focus, -10,
         Flag(&Helper::OnApplication_Focus)},
        {"MnFirebase", &MnFirebase::Register, L::InitAfterSceneLoad, -20,
         Stage(&MnFirebase::InitAfterSceneLoad)},
        {"AnalyticsParameters", &AnalyticsParameters::Register, L::InitAfterSceneLoad, -19,
         Stage(&AnalyticsParameters::InitAfterSceneLoad)},
        {"Analytics", &Analytics::Register, L::InitAfterSceneLoad, -18,
         Stage(&Analytics::InitAfterSceneLoad)},
        {"MnThread", &MnThread::Register, L::InitAfterSceneLoad, -10,
         Stage(&MnThread::InitAfterSceneLoad)},
        {"MnAdjust", &MnAdjust::Register, L::InitAfterSceneLoad, -6,
         Stage(&MnAdjust::InitAfterSceneLoad)},
        {"MachineLearning", &MachineLearning::Register, L::InitAfterSceneLoad, -1,
         Stage(&MachineLearning::InitAfterSceneLoad)},
        {"MnAdvert", &MnAdvert::Register, L::InitAfterSceneLoad, 1,
         Stage(&MnAdvert::InitAfterSceneLoad)},
        {"MnTandorMax", &MnTandorMax::Register, L::None, 0, {}},
        {"MnOrvix", &MnOrvix::Register, L::None, 0, {}},
        {"SetFrameRate", &Loomkit::SetFrameRate::Register, L::InitBeforeStart, 1,
         Stage(&Loomkit::SetFrameRate::InitBeforeStart)},
    };
    return rows;
}

void LoomModules::RegisterAll() {
    std::vector<void (*)()> called;
    for (const ModuleRow& row : Table()) {
        // Rows are compared by function pointer. Helper has three rows but its Register runs once,
        // at the first of them, and that one call adds all three handlers. One call per row would
        // go through them three times.
        if (std::find(called.begin(), called.end(), row.Register) != called.end()) continue;
        called.push_back(row.Register);
        row.Register();
    }
}

void LoomModules::AddHubHandlers(const std::string& module) {
    bool found = false;
    for (const ModuleRow& row : Table()) {
        // The match is on the exact text, so the name a module passes must be spelled as in its
        // rows.
        if (row.module != module) continue;
        found = true;
        // A row without a list still counts as found: MnTandorMax and MnOrvix are in the table
        // only so that RegisterAll calls them.
        if (row.list == HubList::None) continue;
        // At most one of the two pointers is non-null, depending on whether the row was built with
        // Stage or Flag.
        auto* stage = std::get_if<TaskDelegate<std::any>>(&row.handler);
        auto* flag = std::get_if<TaskDelegate<bool>>(&row.handler);
        // Both the handler type and the list must agree. A Flag handler on InitBeforeSceneLoad
        // fails here because stage is null, then fails the next test because FlagList gives null,
        // and is logged. The remaining rows are still processed.
        if (stage && StageList(row.list)) {
            StageList(row.list)->Register(true, *stage, "Client", row.order, false);
        } else if (flag && FlagList(row.list)) {
            FlagList(row.list)->Register(true, *flag, "Client", row.order, false);
        } else {
            engine::Log::Error("LoomModules:AddHubHandlers:" + module +
                               ":handler does not fit its list");
        }
    }
    // Reached without a match when no row carries the name; nothing has been added then, and the
    // log entry is the only sign.
    if (!found) engine::Log::Error("LoomModules:AddHubHandlers:unknown module:" + module);
}

}  // namespace Brightloom
