// The network "NONE": no ad SDK, the base units stay in the slots. It still
// asks for tracking authorisation, offers the consent screen when consent
// rules apply, and hands the advertising consent to the tracking bridge once
// the screen is closed.
#pragma once

#include "framework/advert/Ad_Network.h"

namespace Brightloom {

class MnAdvertFallback : public Ad_Network, public std::enable_shared_from_this<MnAdvertFallback> {
public:
    std::string DefineName() const override { return "NONE"; }
    engine::Task<void> Init() override;

    void OnRequestAuthorizationTrackingComplete(bool result);
    void OnConsentScreenVisibilityChanged(bool visible);
};

}  // namespace Brightloom
