/*
 * Chooses and starts the publisher's ad network. Register makes it the selected network; Init then
 * either finds the mediation SDK ready or waits for its initialized event, and both ways lead to
 * CreateAdUnits on the main thread. That fills MnAdvert's slots and sets hasInit, which ends
 * Init's wait.
 */
#include "framework/advert/MedTandor/MnTandorMax.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "framework/advert/AdReport.h"
#include "framework/advert/MedMaxSdk/Ad_AppOpen.h"
#include "framework/advert/MedMaxSdk/Ad_MRec.h"
#include "framework/advert/MedMaxSdk/MnMaxSdk.h"
#include "framework/advert/MedTandor/Ad_Banner.h"
#include "framework/advert/MedTandor/Ad_Interstitial.h"
#include "framework/advert/MedTandor/Ad_Rewarded.h"
#include "framework/advert/MnAdvert.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/ExtTask.h"
#include "framework/core/MnThread.h"
#include "sdk/publisher/PublisherAds.h"

namespace Brightloom {

void MnTandorMax::Register() {
    // A network selected earlier stays, so the order of registration decides.
    if (MnAdvert::selectedNetwork || !sdk::PublisherAds::IsStarted()) return;
    MnAdvert::selectedNetwork = std::make_shared<MnTandorMax>();
}

engine::Task<void> MnTandorMax::Init() {
    if (initStep > 0) {
        engine::Log::Warning("MnTandorMax:initStep:" + std::to_string(initStep));
        co_return;
    }
    initStep = 1;
    engine::Log::Message("MnTandorMax:initStep:1");
    const bool initialized = sdk::MediationSdk::IsInitialized();
    engine::Log::Message(std::string("MaxSdk:IsInitialized:") + (initialized ? "True" : "False"));
    std::weak_ptr<MnTandorMax> self = weak_from_this();
    // Shared by both branches below. It holds the network weakly, so a late event after the
    // network is gone creates nothing.
    auto create = [self] {
        MnThread::ExecuteInThread([self] {
            if (auto network = self.lock()) network->CreateAdUnits();
        });
    };
    // A mediation SDK that is already up may not send its event again, so the units are requested
    // directly instead of waiting for it.
    if (initialized) {
        create();
    } else {
        sdk::MediationSdk::onSdkInitialized.Connect(
            [create](const sdk::SdkConfiguration&) { create(); });
        // In the editor the publisher's SDK is started from here, after the handler is connected
        // so that the event it leads to is heard.
        if (engine::Application::IsEditor()) {
            const BrightloomSettings* settings = BrightloomSettings::ins();
            sdk::PublisherAds::Initialize(
                MnMaxSdk::Key(settings && settings->platform ? settings->platform->ApplovinKey : "",
                              "ApplovinKey"));
        }
    }
    // MnAdvert holds the network while it waits. The wait is made apart from
    // the co_await: the compiler destroys a co_await's argument temporaries
    // twice.
    engine::Task<void> units = ExtTask::WaitUntil([this] { return hasInit; }, 100);
    co_await units;
    co_await ExtTask::WaitFrames(1);
}

void MnTandorMax::CreateAdUnits() {
    // An initialized callback that comes twice creates nothing more.
    if (hasInit) return;
    engine::Log::Message("MnTandorMax:OnTandorAdsSdkInitializedEvent");
    // The first three units take their ids from the publisher's SDK, while app-open takes its id
    // from the settings, as in MnMaxSdk.
    MnAdvert::banner = MedTandor::Ad_Banner::Create();
    MnAdvert::interstitial = MedTandor::Ad_Interstitial::Create();
    MnAdvert::rewarded = MedTandor::Ad_Rewarded::Create();
    MnAdvert::appOpen = MedMaxSdk::Ad_AppOpen::Create(MnMaxSdk::AdUnitIds().appOpen);
    MnAdvert::mrec = MedMaxSdk::Ad_MRec::Create();
    // Set after the slots are filled: it both releases Init and blocks a second creation.
    hasInit = true;
}

void MnTandorMax::OnAdRevenuePaidEvent(const std::string& adType, const sdk::AdInfo* adInfo) {
    if (!adInfo || engine::Application::IsEditor()) return;
    // An amount that fails this check is left out of the report altogether.
    if (!Advert::AdReport::ValidRevenue(adInfo->revenue, adInfo->adUnitIdentifier)) return;
    Advert::AdReport::Revenue(adType, adInfo->adUnitIdentifier, adInfo->networkName,
                              adInfo->revenue);
}

}  // namespace Brightloom
