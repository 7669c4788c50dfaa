// The advertising-tracking authorisation step of the ad layer. On Android
// there is no system prompt: the request reports consent at once, and the
// advertiser-tracking switch is the platform's own business.
#pragma once

#include "framework/core/Multicast.h"

namespace Brightloom {

class MnTracking {
public:
    // Raises OnRequestAuthorizationTrackingComplete(true) at once.
    static void RequestAuthorizationTracking();
    static void SetAdvertiserTracking(bool isGranted);

    static inline Loomkit::Multicast<bool> OnRequestAuthorizationTrackingComplete;

private:
    static void ResetStatics();
    friend struct MnTrackingReset;
};

}  // namespace Brightloom
