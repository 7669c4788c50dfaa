#include "framework/core/MnEvents.h"

#include "engine/runtime/Engine.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"

namespace Brightloom {

struct MnEventsReset {
    MnEventsReset() {
        engine::Engine::AddResetHook([] { MnEvents::ResetStatics(); });
    }
};
static const MnEventsReset mnEventsReset;

namespace {

// Calls the stored callback once, with the event's flag, and empties the
// field whether or not it held one.
std::function<void(bool)> ForwardOnce(std::function<void(bool)>& field) {
    return [&field](bool flag) {
        std::function<void(bool)> callback = std::move(field);
        field = nullptr;
        if (callback) callback(flag);
    };
}

}  // namespace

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
    for (auto* e : {&OnReady_AppOpen, &OnClose_AppOpen, &OnReady_Interstitial,
                    &OnClose_Interstitial, &OnReady_Rewarded, &OnClose_Rewarded, &OnResult_Rewarded,
                    &OnVisible_Banner, &OnVisible_MRec})
        e->Clear();
    for (auto* e :
         {&OnStart_AppOpen, &OnClick_AppOpen, &OnStart_Interstitial, &OnClick_Interstitial,
          &OnStart_Rewarded, &OnClick_Rewarded, &OnClick_Banner, &OnClick_MRec})
        e->Clear();
    OnClose_OpenApp_Custom = nullptr;
    OnClose_Interstitial_Custom = nullptr;
    OnClose_Rewarded_Custom = nullptr;
    OnResult_Rewarded_Custom = nullptr;
}

}  // namespace Brightloom
