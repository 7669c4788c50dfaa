#include "framework/advert/MnAdvert.h"

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "framework/advert/AdReport.h"
#include "framework/advert/MedMaxSdk/MnMaxSdk.h"
#include "framework/advert/MnAdvertFallback.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"

namespace Brightloom {

namespace {

const bool kReset =
    engine::StaticState::OnReset(engine::ResetStage::Services, [] { MnAdvert::ResetStatics(); });

engine::Task<void> StartNetwork(std::shared_ptr<Ad_Network> network) {
    co_await network->Init();
}

}  // namespace

void MnAdvert::ResetStatics() {
    initStarted = false;
    initComplete = false;
    selectedNetwork = nullptr;
    banner = std::make_shared<Advert::Ad_Banner>();
    interstitial = std::make_shared<Advert::Ad_Interstitial>();
    rewarded = std::make_shared<Advert::Ad_Rewarded>();
    appOpen = std::make_shared<Advert::Ad_AppOpen>();
    mrec = std::make_shared<Advert::Ad_MRec>();
    offerwall = std::make_shared<Advert::Ad_Offerwall>();
    OnReady = ActionSortedSingle<std::any>(std::any{});
}

void MnAdvert::Register() {
    LoomModules::AddHubHandlers("MnAdvert");
}

engine::Task<void> MnAdvert::InitAfterSceneLoad(std::any) {
    const BrightloomSettings* settings = BrightloomSettings::ins();
    const std::string network = settings ? settings->initNetwork : "";
    // The hub goes on at once; the network starts in the background.
    if (network != "MANUAL") ExtTask::Skip(ExtTask::CaptureErrors(Init(network, kInitDelayFrames)));
    co_await ExtTask::WaitInstant();
}

std::string MnAdvert::SelectedSDK() {
    return selectedNetwork ? selectedNetwork->DefineName() : "";
}

engine::Task<void> MnAdvert::Init(std::string preffered, int delayFrames) {
    co_await ExtTask::WaitFrames(delayFrames);
    if (initStarted) co_return;
    initStarted = true;
    engine::Log::Message("MnAdvert:Init:" + preffered);
    // A network chosen before (the publisher's, at module registration) stays.
    if (!selectedNetwork && !preffered.empty()) {
        if (preffered == "NONE")
            selectedNetwork = std::make_shared<MnAdvertFallback>();
        else if (preffered == "MAXSDK")
            selectedNetwork = std::make_shared<MnMaxSdk>();
    }
    if (!selectedNetwork) selectedNetwork = std::make_shared<MnMaxSdk>();
    Advert::AdReport::Event("admanager_setup");
    engine::Log::Message("MnAdvert:SelectedSDK:" + SelectedSDK());
    // The network is held by the frame of the start, so a reset while it
    // starts cannot free it under us; it is not a local of this routine,
    // whose locals the compiler can destroy twice.
    engine::Task<void> started = StartNetwork(selectedNetwork);
    co_await started;
    engine::Log::Message("MnAdvert:Init:End");
    initComplete = true;
    ExtTask::Skip(OnReady.Invoke(std::any{}, "Client", false));
}

}  // namespace Brightloom
