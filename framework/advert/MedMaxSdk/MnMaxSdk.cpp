/*
 * Brings up ad mediation in guarded steps and passes on paid-ad revenue. Init subscribes to the
 * consent screen and to the SDK's initialized event, starts the SDK and waits on hasInit. The
 * event is moved to the main thread, where OnSdkInitialized settles consent and calls
 * CreateAdUnits, which fills MnAdvert's slots and sets hasInit, releasing Init. initStep is the
 * shared guard: it only grows, and a repeated call or event is logged and dropped.
 */
#include "framework/advert/MedMaxSdk/MnMaxSdk.h"

#include "engine/base/Build.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "framework/advert/AdConsent.h"
#include "framework/advert/AdReport.h"
#include "framework/advert/MedMaxSdk/Ad_AppOpen.h"
#include "framework/advert/MedMaxSdk/Ad_Banner.h"
#include "framework/advert/MedMaxSdk/Ad_Interstitial.h"
#include "framework/advert/MedMaxSdk/Ad_MRec.h"
#include "framework/advert/MedMaxSdk/Ad_Rewarded.h"
#include "framework/advert/MnAdvert.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/ExtTask.h"
#include "framework/core/MnThread.h"
#include "sdk/attribution/AttributionSdk.h"

namespace Brightloom {

using Advert::AdConsent;

namespace {

void LogStep(int step) {
    engine::Log::Message("initStep:" + std::to_string(step));
}
void WarnStep(int step) {
    engine::Log::Warning("initStep:" + std::to_string(step));
}

std::string ConfigurationText(const sdk::SdkConfiguration& c) {
    return "consentDialogState:" + c.consentDialogState + ",countryCode:" + c.countryCode;
}

}  // namespace

// An empty ApplovinKey_Banner, for instance, gives "ApplovinKey_Banner" in the editor and stays
// empty on a device; a filled one comes back unchanged in both.
std::string MnMaxSdk::Key(const std::string& value, const char* fieldName) {
    if (value.empty() && engine::Application::IsEditor()) return fieldName;
    return value;
}

MnMaxSdk::UnitIds MnMaxSdk::AdUnitIds() {
    const BrightloomSettings* settings = BrightloomSettings::ins();
    if (!settings || !settings->platform) return {};
    const PlatformConfig& p = *settings->platform;
    // Filled by position, so the order has to match the fields of UnitIds: interstitial, rewarded,
    // appOpen, banner. All four are strings, so a swap would still compile and hand a unit another
    // unit's id.
    return {Key(p.ApplovinKey_Interstitial, "ApplovinKey_Interstitial"),
            Key(p.ApplovinKey_Rewarded, "ApplovinKey_Rewarded"),
            Key(p.ApplovinKey_AppOpen, "ApplovinKey_AppOpen"),
            Key(p.ApplovinKey_Banner, "ApplovinKey_Banner")};
}

engine::Task<void> MnMaxSdk::Init() {
    if (initStep > 0) {
        WarnStep(initStep);
        co_return;
    }
    initStep = 1;
    LogStep(1);
    // A shared_ptr must already own the network, or this pointer is empty and the callbacks do
    // nothing. Held weakly, they don't keep the network alive.
    std::weak_ptr<MnMaxSdk> self = weak_from_this();
    AdConsent::OnScreenVisibilityChanged([self](bool visible) {
        if (auto network = self.lock()) network->OnConsentScreenVisibilityChanged(visible);
    });
    // The step is read and moved on the main thread only: the callback just
    // hands the configuration over.
    sdk::MediationSdk::onSdkInitialized.Connect([self](const sdk::SdkConfiguration& config) {
        // config is copied into the queued work, because the event's reference may be gone by the
        // time the work runs.
        MnThread::ExecuteInThread([self, config] {
            if (auto network = self.lock()) network->OnSdkInitialized(config);
        });
    });
    const BrightloomSettings* settings = BrightloomSettings::ins();
    const std::string key =
        Key(settings && settings->platform ? settings->platform->ApplovinKey : "", "ApplovinKey");
    // The key and the debug switches are set before InitializeSdk. Both handlers are connected by
    // then too, so an early initialized event still finds its listener.
    sdk::MediationSdk::SetVerboseLogging(engine::Build::isDebugBuild);
    sdk::MediationSdk::SetCreativeDebuggerEnabled(engine::Build::isDebugBuild);
    sdk::MediationSdk::SetSdkKey(key);
    sdk::MediationSdk::InitializeSdk();
    // Kept alive while waiting: MnAdvert's OnReady comes after the units.
    // MnAdvert holds the network while it waits. The wait is made apart from
    // the co_await: the compiler destroys a co_await's argument temporaries
    // twice.
    engine::Task<void> units = ExtTask::WaitUntil([this] { return hasInit; }, 100);
    co_await units;
    co_await ExtTask::WaitFrames(1);
}

void MnMaxSdk::OnSdkInitialized(const sdk::SdkConfiguration& configuration) {
    if (initStep >= 2) {
        WarnStep(initStep);
        return;
    }
    initStep = 2;
    LogStep(2);
    engine::Log::Message("OnSdkInitialized:" + ConfigurationText(configuration));
    AdConsent::SetApply(engine::Application::IsEditor() ||
                        configuration.consentDialogState == "Applies");
    AdConsent::TryShowScreen(false, 0);
    // With no screen open there is no closing to wait for, so the handler is called by hand and
    // the SDK still gets its consent flag. The units are created either way, without waiting for
    // the player's answer.
    if (!AdConsent::ScreenVisible()) OnConsentScreenVisibilityChanged(false);
    CreateAdUnits();
}

void MnMaxSdk::OnConsentScreenVisibilityChanged(bool visible) {
    // Only the closing counts: the answer is read once the player is done with the screen.
    if (visible) return;
    const bool consent = AdConsent::Advertising();
    engine::Log::Message(std::string("OnConsentChanged_Advertising:") +
                         (consent ? "True" : "False"));
    sdk::MediationSdk::SetHasUserConsent(consent);
}

void MnMaxSdk::CreateAdUnits() {
    if (initStep >= 3) {
        WarnStep(initStep);
        return;
    }
    initStep = 3;
    LogStep(3);
    const UnitIds ids = AdUnitIds();
    MnAdvert::banner = MedMaxSdk::Ad_Banner::Create(ids.banner);
    MnAdvert::interstitial = MedMaxSdk::Ad_Interstitial::Create(ids.interstitial);
    MnAdvert::rewarded = MedMaxSdk::Ad_Rewarded::Create(ids.rewarded);
    MnAdvert::appOpen = MedMaxSdk::Ad_AppOpen::Create(ids.appOpen);
    MnAdvert::mrec = MedMaxSdk::Ad_MRec::Create();
    // Set last, because Init's wait ends on it and every slot has to be filled by then.
    hasInit = true;
}

void MnMaxSdk::OnAdRevenuePaidEvent(const std::string& adType, const sdk::AdInfo* adInfo) {
    if (!adInfo || engine::Application::IsEditor()) return;
    if (!Advert::AdReport::ValidRevenue(adInfo->revenue, adInfo->adUnitIdentifier)) return;
    Advert::AdReport::Revenue(adType, adInfo->adUnitIdentifier, adInfo->networkName,
                              adInfo->revenue);
    sdk::AttributionAdRevenue record;
    record.source = sdk::AttributionSdk::kSourceMediation;
    record.revenue = adInfo->revenue;
    record.currency = "USD";
    record.network = adInfo->networkName;
    record.adUnit = adInfo->adUnitIdentifier;
    record.placement = adInfo->placement;
    sdk::AttributionSdk::TrackAdRevenue(record);
}

}  // namespace Brightloom
