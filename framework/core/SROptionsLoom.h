// The framework container of the debug console: under "BrightLoom" the A/B
// test panel, the consent screen and the rating popup; under "ADVERT" the
// start of the ad manager and a show of each kind of ad (the console is the
// ads' source, and each close and reward is logged as a warning); under
// "MAXSDK" the mediation SDK's own debugger.
#pragma once

#include "engine/base/Ref.h"

namespace engine {
class RectTransform;
}

namespace Brightloom {

class SROptionsLoom {
public:
    static constexpr const char* kSource = "DebugConsole";

    static SROptionsLoom& ins();
    static void Init();

    void AbPanel();
    void ShowConsent();
    void RatePopup();
    void Init_MnAdvert();
    void ShowInterstitial();
    void ShowRewarded();
    void ShowAppOpen();
    void ShowOfferwall();
    void ToggleBanner();
    void ToggleMREC();
    void MediationDebugger_Max();

    bool bannerInit = false;
    bool stateBanner = false;
    bool stateMREC = false;

private:
    // The one placement of the medium rectangle, made on the first toggle and
    // kept across scenes: centred, 300 x 250 pixels.
    engine::RectTransform& MRecPlacement();
    engine::Ref<engine::RectTransform> mrecPlacement_;
    friend struct SROptionsLoomReset;
};

}  // namespace Brightloom
