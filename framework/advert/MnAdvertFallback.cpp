/*
 * Drives consent when no ad SDK is used. Init registers both listeners and then asks for tracking
 * authorisation; the answer leads to the consent screen or straight to the hand-over of the
 * advertising consent.
 */
#include "framework/advert/MnAdvertFallback.h"

#include <memory>

#include "framework/advert/AdConsent.h"
#include "framework/analytics/MnTracking.h"
#include "framework/core/ExtTask.h"

namespace Brightloom {

using Advert::AdConsent;

engine::Task<void> MnAdvertFallback::Init() {
    if (hasInit) co_return;
    hasInit = true;
    // The listeners hold only a weak reference, so they neither keep the network alive nor run on
    // it once it is gone.
    std::weak_ptr<MnAdvertFallback> self = weak_from_this();
    AdConsent::OnScreenVisibilityChanged([self](bool visible) {
        if (auto network = self.lock()) network->OnConsentScreenVisibilityChanged(visible);
    });
    MnTracking::OnRequestAuthorizationTrackingComplete.Add([self](bool result) {
        if (auto network = self.lock()) network->OnRequestAuthorizationTrackingComplete(result);
    });
    MnTracking::RequestAuthorizationTracking();
    co_await ExtTask::WaitInstant();
}

void MnAdvertFallback::OnRequestAuthorizationTrackingComplete(bool result) {
    AdConsent::SetApply(result);
    AdConsent::TryShowScreen(false, 0);
    // Runs the closed-screen step directly when there is no question left for the screen.
    if (AdConsent::Asked() || !AdConsent::Apply()) OnConsentScreenVisibilityChanged(false);
}

void MnAdvertFallback::OnConsentScreenVisibilityChanged(bool visible) {
    if (visible) return;
    MnTracking::SetAdvertiserTracking(AdConsent::Advertising());
}

}  // namespace Brightloom
