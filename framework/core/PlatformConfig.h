// The settings that differ between the Android and the iOS build: ad-mediation
// keys and ad unit identifiers, the attribution SDK's application token and
// the attribution events of ads, levels and retention.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "framework/core/EventTokenInfo.h"
#include "framework/core/RepeatedEventTokenInfo.h"

namespace Brightloom {

struct PlatformConfig {
    // "Android" or "IOS" once the settings are loaded.
    std::string PlatformKey;
    std::string IronSourceKey;
    std::string ApplovinKey;
    std::string ApplovinKey_Interstitial;
    std::string ApplovinKey_Rewarded;
    std::string ApplovinKey_Banner;
    std::string ApplovinKey_AppOpen;
    std::string AmazonKey;
    std::string AmazonKey_Interstitial;
    std::string AmazonKey_Rewarded;
    std::string AmazonKey_Banner;
    std::string AdjustToken;
    RepeatedEventTokenInfo RepeatedInterstitialEvent;
    RepeatedEventTokenInfo RepeatedRewardedEvent;
    std::vector<EventTokenInfo> ClickInterstitialEvents;
    std::vector<EventTokenInfo> WatchInterstitialEvents;
    std::vector<EventTokenInfo> ClickRewardedEvents;
    std::vector<EventTokenInfo> WatchRewardedEvents;
    std::vector<EventTokenInfo> LevelAchievedEvents;
    std::vector<EventTokenInfo> RetentionEvents;

    ARVELLE_STRUCT(PlatformConfig);
};

}  // namespace Brightloom
