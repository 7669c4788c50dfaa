/*
 * Connects the one-shot callbacks to the close and reward events at start-up, and empties the hub
 * when the engine resets its statics. That reset drops the forwarders too, so the start-up stage
 * has to run again before a show's callback can be reached.
 */
#include "framework/core/MnEvents.h"

#include "engine/base/StaticState.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"

namespace Brightloom {

struct MnEventsReset {
    static void Run() { MnEvents::ResetStatics(); }
};
static const bool kMnEventsResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, &MnEventsReset::Run);

namespace {

// Calls the stored callback once, with the event's flag, and empties the
// field whether or not it held one.
std::function<void(bool)> ForwardOnce(std::function<void(bool)>& field) {
    return [&field](bool flag) {
        // The callback is taken out and the field cleared before the call, so a callback that
        // starts another show can store a new one here without losing it on return.
        std::function<void(bool)> callback = std::move(field);
        field = nullptr;
        if (callback) callback(flag);
    };
}

}  // namespace

engine::SignalHub& MnEvents::Hub() {
    static engine::SignalHub hub("MnEvents");
    return hub;
}

void MnEvents::Register() {
    LoomModules::AddHubHandlers("MnEvents");
}

engine::Task<void> MnEvents::InitAfterAssembliesLoadedRegister(std::any) {
    OnClose_AppOpen.Add(ForwardOnce(OnClose_OpenApp_Custom));
    OnClose_Interstitial.Add(ForwardOnce(OnClose_Interstitial_Custom));
    OnClose_Rewarded.Add(ForwardOnce(OnClose_Rewarded_Custom));
    OnResult_Rewarded.Add(ForwardOnce(OnResult_Rewarded_Custom));
    return ExtTask::WaitInstant();
}

void MnEvents::ResetStatics() {
    Hub().Clear();
}

}  // namespace Brightloom
