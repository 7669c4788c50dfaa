/*
 * Adds itself to the hub and, when its start-up step runs, only gives up control once; the
 * remaining calls are deliberately empty bodies.
 */
#include "framework/analytics/MnFirebase.h"

#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"

namespace Brightloom {

void MnFirebase::Register() {
    LoomModules::AddHubHandlers("MnFirebase");
}

engine::Task<void> MnFirebase::InitAfterSceneLoad(std::any) {
    co_await ExtTask::Yield();
}

void MnFirebase::LogEvent(const std::string&) {}

void MnFirebase::InitFirebase_App() {}

void MnFirebase::InitFirebase_Crashlytics() {}

void MnFirebase::InitFirebase_Analytics() {}

}  // namespace Brightloom
