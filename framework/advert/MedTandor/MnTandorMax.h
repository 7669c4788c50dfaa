// The network "TANDOR_MAX": ads through the publisher's ad SDK, used when
// the game ships with it (the publisher's SDK started with the application).
// The publisher's SDK starts the mediation SDK itself; this network waits
// until the mediation SDK reports itself ready, then puts the publisher's
// banner, interstitial and rewarded units and the mediation SDK's app-open
// and medium-rectangle units into MnAdvert's slots. `initStep`: -1
// created, 1 started.
#pragma once

#include <memory>
#include <string>

#include "framework/advert/Ad_Network.h"
#include "sdk/mediation/MediationSdk.h"

namespace Brightloom {

class MnTandorMax : public Ad_Network, public std::enable_shared_from_this<MnTandorMax> {
public:
    // Selects this network when none is selected yet and the publisher's SDK
    // is part of the game.
    static void Register();

    std::string DefineName() const override { return "TANDOR_MAX"; }
    engine::Task<void> Init() override;
    void CreateAdUnits();

    // Revenue of the publisher's units: to analytics only.
    static void OnAdRevenuePaidEvent(const std::string& adType, const sdk::AdInfo* adInfo);
};

}  // namespace Brightloom
