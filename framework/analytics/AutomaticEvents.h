// Counts, per device and for the life of the installation, the interstitial
// and rewarded ads the player saw, finished and clicked, and turns chosen
// counts into attribution events: one on every watched ad of a kind
// (`RepeatedInterstitialEvent`, `RepeatedRewardedEvent`) and one when a
// counter reaches a milestone of the settings (`WatchInterstitialEvents` and
// so on). It listens only to the ad hooks of MnEvents, so it works the same
// whichever ad network runs. Registered at order 10 of the hub's
// InitAfterAssembliesLoaded list. Main thread only.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "framework/core/EventTokenInfo.h"
#include "framework/core/RepeatedEventTokenInfo.h"

namespace Brightloom {

class AutomaticEvents {
public:
    static void Register();
    // Subscribes the handlers to the ad hooks and completes at once.
    static engine::Task<void> InitAfterAssembliesLoaded(std::any value);

    // Adds 1 to the counter under `key`; sends the repeated event when given,
    // and the first milestone whose count equals the new value.
    static void IncrementAutomaticEvent(const std::string& key,
                                        const std::vector<EventTokenInfo>* milestones,
                                        const RepeatedEventTokenInfo* repeated);

private:
    static void OnStartInterstitial();
    static void OnCloseInterstitial(bool result);
    static void OnClickInterstitial();
    static void OnStartRewarded();
    static void OnCloseRewarded(bool result);
    static void OnClickRewarded();
    static void OnResultRewarded(bool result);
    static void OnVisibleBanner(bool visible);
};

}  // namespace Brightloom
