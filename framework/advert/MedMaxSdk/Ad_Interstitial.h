// The mediation SDK's interstitial unit (ad unit id ApplovinKey_Interstitial):
// loaded ahead, shown over a paused game, reported to analytics and hooks.
#pragma once

#include <memory>
#include <string>

#include "framework/advert/Ad_Interstitial.h"
#include "framework/advert/MedMaxSdk/FullscreenAd.h"

namespace Brightloom::MedMaxSdk {

class Ad_Interstitial : public Advert::Ad_Interstitial {
public:
    // A new unit for the ad unit id; its set-up runs on the main thread.
    static std::shared_ptr<Ad_Interstitial> Create(std::string adUnitId);
    explicit Ad_Interstitial(std::string adUnitId);

    bool IsAvailable(const std::string& placementName = "") override;
    void Show(const std::string& source, Advert::AdCallback onClose) override;

    FullscreenAd& Ad() { return ad_; }

private:
    FullscreenAd ad_;
};

}  // namespace Brightloom::MedMaxSdk
