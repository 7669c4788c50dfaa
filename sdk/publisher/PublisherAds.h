// Stand-in for the publisher's ad SDK. It sits on the ad-mediation SDK, as
// the real one does: its start initialises the mediation SDK with the
// publisher's own key, it loads interstitials by itself (and again after each
// show, failure or expiry) and shows them through its own pacing, and it
// re-tells the mediation SDK's answers for its own ad unit ids as its own
// events, raised on its worker thread. The ad unit ids come from its own
// configuration (the scenario's publisher section), not from the game.
// A started SDK also initialises the publisher's analytics SDK and, after
// the scenario's latency, loads its remote configuration.
// A run whose scenario says "autoStart" starts it at boot, as an SDK that
// starts itself with the application. Journalled in
// <cache>/sdk/publisher.jsonl.
#pragma once

#include <string>

#include "sdk/core/SdkEvent.h"
#include "sdk/core/Worker.h"

namespace sdk {

class PublisherAds {
public:
    static constexpr const char* kName = "publisher";
    static constexpr const char* kSdkKey = "publisher-mediation-key";

    static void Start();
    // The editor's way to start it with a key of the caller's.
    static void Initialize(const std::string& sdkKey);
    static bool IsStarted();

    struct AdUnitIds {
        std::string interstitial, rewarded, banner;
    };
    static AdUnitIds AndroidAdUnitIds();

    // Interstitials: the SDK shows one only when `pacing` seconds have
    // passed since the last one it showed; setting the last time to 0 lifts
    // the pacing for the next show.
    static void SetLastInterstitialTime(double sdkSeconds);
    static void ShowInterstitial();
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo();
    static void EnableAdaptiveBanners(bool enabled);
    static void LoadBanner();
    static void HideBanner();

    static inline SdkEvent<void(const std::string& network)> onInterstitialLoaded;
    static inline SdkEvent<void(const std::string& error)> onInterstitialFailed;
    static inline SdkEvent<void()> onInterstitialShown;
    static inline SdkEvent<void(const std::string& text)> onInterstitialExpired;
    static inline SdkEvent<void()> onInterstitialDismissed;
    static inline SdkEvent<void()> onInterstitialClicked;

    static inline SdkEvent<void(const std::string& network)> onRewardedLoaded;
    static inline SdkEvent<void(const std::string& code, const std::string& message)>
        onRewardedFailed;
    static inline SdkEvent<void()> onRewardedShown;
    static inline SdkEvent<void()> onRewardedFailedToPlay;
    static inline SdkEvent<void()> onRewardedClosed;
    static inline SdkEvent<void()> onRewardedClicked;
    static inline SdkEvent<void()> onLeavingApplication;
    static inline SdkEvent<void()> onRewardReceived;
    static inline SdkEvent<void(bool rewarded)> onRewardedResult;

    static inline SdkEvent<void()> onBannerLoaded;
    static inline SdkEvent<void(const std::string& error)> onBannerFailed;
    static inline SdkEvent<void()> onBannerExpanded;
    static inline SdkEvent<void()> onBannerCollapsed;
    static inline SdkEvent<void()> onBannerClicked;

    static Worker& GetWorker();
    static void Reset();
};

}  // namespace sdk
