/*
 * Binds an app-open unit to the shared full-screen flow: kKind supplies the SDK functions and
 * hooks, Create queues the set-up, and availability and show calls pass straight to the
 * FullscreenAd member.
 */
#include "framework/advert/MedMaxSdk/Ad_AppOpen.h"

#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"

namespace Brightloom::MedMaxSdk {

namespace {

// Filled by position, so the order must match FullscreenKind. The null event name makes a failed
// display log a warning without an analytics event; the last two values are `rewarded` and
// `firstLoadAtOnce`.
const FullscreenKind kKind{"Ad_AppOpen",
                           "APPOPEN",
                           sdk::MediationSdk::interstitial,
                           &sdk::MediationSdk::LoadInterstitial,
                           &sdk::MediationSdk::IsInterstitialReady,
                           &sdk::MediationSdk::ShowInterstitial,
                           MnEvents::OnReady_AppOpen,
                           MnEvents::OnStart_AppOpen,
                           MnEvents::OnClick_AppOpen,
                           MnEvents::OnClose_AppOpen,
                           MnEvents::OnClose_OpenApp_Custom,
                           nullptr,
                           false,
                           true};

}  // namespace

std::shared_ptr<Ad_AppOpen> Ad_AppOpen::Create(std::string adUnitId) {
    auto unit = std::make_shared<Ad_AppOpen>(std::move(adUnitId));
    std::weak_ptr<Ad_AppOpen> weak = unit;
    MnThread::ExecuteInThread([weak] {
        if (auto u = weak.lock()) u->ad_.SetUp();
    });
    return unit;
}

Ad_AppOpen::Ad_AppOpen(std::string adUnitId) : ad_(*this, kKind, std::move(adUnitId)) {}

bool Ad_AppOpen::IsAvailable(const std::string&) {
    return ad_.IsAvailable();
}

void Ad_AppOpen::Show(const std::string& showSource, Advert::AdCallback onClose) {
    ad_.Show(showSource, std::move(onClose), nullptr);
}

}  // namespace Brightloom::MedMaxSdk
