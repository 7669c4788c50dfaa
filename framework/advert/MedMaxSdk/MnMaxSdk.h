// The network "MAXSDK": ads through the ad-mediation SDK. Init starts the
// SDK with the application's SDK key and waits until the SDK reports itself
// ready and the five units (banner, interstitial, rewarded, app-open,
// medium rectangle) are in MnAdvert's slots. The SDK's consent flag follows
// the consent panel. `initStep`: -1 created, 1 SDK start requested, 2 SDK
// ready, 3 units created.
#pragma once

#include <memory>
#include <string>

#include "framework/advert/Ad_Network.h"
#include "sdk/mediation/MediationSdk.h"

namespace Brightloom {

class MnMaxSdk : public Ad_Network, public std::enable_shared_from_this<MnMaxSdk> {
public:
    std::string DefineName() const override { return "MAXSDK"; }
    engine::Task<void> Init() override;

    // Runs on the main thread, queued by the SDK's initialized callback.
    void OnSdkInitialized(const sdk::SdkConfiguration& configuration);
    void OnConsentScreenVisibilityChanged(bool visible);
    void CreateAdUnits();

    // Revenue of any unit of the mediation SDK: to analytics and to the
    // attribution SDK. Missing information, or a revenue that is not a
    // finite amount of 0 or more, is skipped.
    static void OnAdRevenuePaidEvent(const std::string& adType, const sdk::AdInfo* adInfo);

    // A settings key; inside the editor an empty one is the field's name.
    static std::string Key(const std::string& value, const char* fieldName);

    // The ad unit ids of the settings' platform record (empty without it).
    struct UnitIds {
        std::string interstitial, rewarded, appOpen, banner;
    };
    static UnitIds AdUnitIds();
};

}  // namespace Brightloom
