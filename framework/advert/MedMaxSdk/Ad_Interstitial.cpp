/*
 * Runs an interstitial on the shared full-screen flow, with Create deferring the subscription to
 * the main thread and the other methods passing to the FullscreenAd member.
 */
#include "framework/advert/MedMaxSdk/Ad_Interstitial.h"

#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"

namespace Brightloom::MedMaxSdk {

namespace {

// FullscreenAd keeps a reference to this object, so it needs static lifetime. Its callback set is
// the one the app-open unit also uses; the id test in FullscreenAd::SetUp keeps their events
// apart.
const FullscreenKind kKind{"Ad_Interstitial",
                           "INTERSTITIAL",
                           sdk::MediationSdk::interstitial,
                           &sdk::MediationSdk::LoadInterstitial,
                           &sdk::MediationSdk::IsInterstitialReady,
                           &sdk::MediationSdk::ShowInterstitial,
                           MnEvents::OnReady_Interstitial,
                           MnEvents::OnStart_Interstitial,
                           MnEvents::OnClick_Interstitial,
                           MnEvents::OnClose_Interstitial,
                           MnEvents::OnClose_Interstitial_Custom,
                           "interstitialFailedToShow",
                           false,
                           false};

}  // namespace

std::shared_ptr<Ad_Interstitial> Ad_Interstitial::Create(std::string adUnitId) {
    auto unit = std::make_shared<Ad_Interstitial>(std::move(adUnitId));
    // Weak, so the queued set-up does not prolong the unit's life: if the caller drops it first,
    // nothing is subscribed or loaded.
    std::weak_ptr<Ad_Interstitial> weak = unit;
    MnThread::ExecuteInThread([weak] {
        if (auto u = weak.lock()) u->ad_.SetUp();
    });
    return unit;
}

Ad_Interstitial::Ad_Interstitial(std::string adUnitId) : ad_(*this, kKind, std::move(adUnitId)) {}

bool Ad_Interstitial::IsAvailable(const std::string&) {
    return ad_.IsAvailable();
}

void Ad_Interstitial::Show(const std::string& showSource, Advert::AdCallback onClose) {
    ad_.Show(showSource, std::move(onClose), nullptr);
}

}  // namespace Brightloom::MedMaxSdk
