// The mediation SDK's rewarded unit (ad unit id ApplovinKey_Rewarded): as the
// interstitial, plus the reward, reported apart from the close.
#pragma once

#include <memory>
#include <string>

#include "framework/advert/Ad_Rewarded.h"
#include "framework/advert/MedMaxSdk/FullscreenAd.h"

namespace Brightloom::MedMaxSdk {

class Ad_Rewarded : public Advert::Ad_Rewarded {
public:
    // A new unit for the ad unit id; its set-up runs on the main thread.
    static std::shared_ptr<Ad_Rewarded> Create(std::string adUnitId);
    explicit Ad_Rewarded(std::string adUnitId);

    bool IsAvailable(const std::string& placementName = "") override;
    void Show(const std::string& source, Advert::AdCallback onClose,
              Advert::AdCallback onReward) override;

    FullscreenAd& Ad() { return ad_; }

private:
    FullscreenAd ad_;
};

}  // namespace Brightloom::MedMaxSdk
