/*
 * Runs a rewarded ad on the shared full-screen flow, handing it two callbacks, one for the close
 * and one for the reward result.
 */
#include "framework/advert/MedMaxSdk/Ad_Rewarded.h"

#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"

namespace Brightloom::MedMaxSdk {

namespace {

const FullscreenKind kKind{"Ad_Rewarded",
                           "REWARDED",
                           sdk::MediationSdk::rewarded,
                           &sdk::MediationSdk::LoadRewardedAd,
                           &sdk::MediationSdk::IsRewardedAdReady,
                           &sdk::MediationSdk::ShowRewardedAd,
                           MnEvents::OnReady_Rewarded,
                           MnEvents::OnStart_Rewarded,
                           MnEvents::OnClick_Rewarded,
                           MnEvents::OnClose_Rewarded,
                           MnEvents::OnClose_Rewarded_Custom,
                           "rewardedFailedToShow",
                           true,
                           false};

}  // namespace

std::shared_ptr<Ad_Rewarded> Ad_Rewarded::Create(std::string adUnitId) {
    auto unit = std::make_shared<Ad_Rewarded>(std::move(adUnitId));
    std::weak_ptr<Ad_Rewarded> weak = unit;
    MnThread::ExecuteInThread([weak] {
        if (auto u = weak.lock()) u->ad_.SetUp();
    });
    return unit;
}

// Subscribing cannot happen here, because weak_from_this is still empty during construction. It
// waits for SetUp, which Create queues once the shared_ptr exists.
Ad_Rewarded::Ad_Rewarded(std::string adUnitId) : ad_(*this, kKind, std::move(adUnitId)) {}

bool Ad_Rewarded::IsAvailable(const std::string&) {
    return ad_.IsAvailable();
}

// While an earlier show is still up, both callbacks are called with false before this returns, the
// reward first; empty ones are skipped.
void Ad_Rewarded::Show(const std::string& showSource, Advert::AdCallback onClose,
                       Advert::AdCallback onReward) {
    ad_.Show(showSource, std::move(onClose), std::move(onReward));
}

}  // namespace Brightloom::MedMaxSdk
