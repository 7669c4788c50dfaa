// Stand-in for the operating system's advertising-tracking consent: a
// request for authorisation answered on the SDK's worker thread with the
// scenario's answer (after its latency), and the advertiser-tracking switch
// that the ad layer sets from the user's advertising consent. Journalled in
// <cache>/sdk/tracking.jsonl.
#pragma once

#include <optional>

#include "sdk/core/SdkEvent.h"
#include "sdk/core/Worker.h"

namespace sdk {

class TrackingConsent {
public:
    static constexpr const char* kName = "tracking";

    static void RequestAuthorization();
    static void SetAdvertiserTrackingEnabled(bool enabled);
    // nullopt until set.
    static std::optional<bool> AdvertiserTrackingEnabled();

    static inline SdkEvent<void(bool authorized)> onAuthorizationComplete;

    static Worker& GetWorker();
    static void Reset();
};

}  // namespace sdk
