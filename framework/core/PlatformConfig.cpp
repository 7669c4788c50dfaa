#include "framework/core/PlatformConfig.h"

namespace Brightloom {

void PlatformConfig::Describe(engine::Fields<PlatformConfig>& f) {
    using P = PlatformConfig;
    f("PlatformKey", &P::PlatformKey)("IronSourceKey", &P::IronSourceKey)(
        "ApplovinKey", &P::ApplovinKey)("ApplovinKey_Interstitial", &P::ApplovinKey_Interstitial)(
        "ApplovinKey_Rewarded", &P::ApplovinKey_Rewarded)("ApplovinKey_Banner",
                                                          &P::ApplovinKey_Banner)(
        "ApplovinKey_AppOpen", &P::ApplovinKey_AppOpen)("AmazonKey", &P::AmazonKey)(
        "AmazonKey_Interstitial", &P::AmazonKey_Interstitial)(
        "AmazonKey_Rewarded", &P::AmazonKey_Rewarded)("AmazonKey_Banner", &P::AmazonKey_Banner)(
        "AdjustToken", &P::AdjustToken)("RepeatedInterstitialEvent", &P::RepeatedInterstitialEvent)(
        "RepeatedRewardedEvent", &P::RepeatedRewardedEvent)(
        "ClickInterstitialEvents", &P::ClickInterstitialEvents)("WatchInterstitialEvents",
                                                                &P::WatchInterstitialEvents)(
        "ClickRewardedEvents", &P::ClickRewardedEvents)("WatchRewardedEvents",
                                                        &P::WatchRewardedEvents)(
        "LevelAchievedEvents", &P::LevelAchievedEvents)("RetentionEvents", &P::RetentionEvents);
}

}  // namespace Brightloom
