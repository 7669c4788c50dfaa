/*
 * Names the members of the struct for the engine's field description. The list is written by hand,
 * so a member added to the header is not described until it is added here as well.
 */
#include "framework/core/PlatformConfig.h"

#include "engine/core/Fields.h"

namespace Brightloom {

void PlatformConfig::Describe(engine::Fields<PlatformConfig>& f) {
    ARVELLE_FIELDS(f, PlatformKey, IronSourceKey, ApplovinKey, ApplovinKey_Interstitial,
                   ApplovinKey_Rewarded, ApplovinKey_Banner, ApplovinKey_AppOpen, AmazonKey,
                   AmazonKey_Interstitial, AmazonKey_Rewarded, AmazonKey_Banner, AdjustToken,
                   RepeatedInterstitialEvent, RepeatedRewardedEvent, ClickInterstitialEvents,
                   WatchInterstitialEvents, ClickRewardedEvents, WatchRewardedEvents,
                   LevelAchievedEvents, RetentionEvents);
}

}  // namespace Brightloom
