// The mediation SDK's app-open unit (ad unit id ApplovinKey_AppOpen). It runs
// on the SDK's interstitial format and callbacks, filtered by its own id,
// and loads its first ad at once.
#pragma once

#include <memory>
#include <string>

#include "framework/advert/Ad_AppOpen.h"
#include "framework/advert/MedMaxSdk/FullscreenAd.h"

namespace Brightloom::MedMaxSdk {

class Ad_AppOpen : public Advert::Ad_AppOpen {
public:
    // A new unit for the ad unit id; its set-up runs on the main thread.
    static std::shared_ptr<Ad_AppOpen> Create(std::string adUnitId);
    explicit Ad_AppOpen(std::string adUnitId);

    bool IsAvailable(const std::string& placementName = "") override;
    void Show(const std::string& source, Advert::AdCallback onClose) override;

    FullscreenAd& Ad() { return ad_; }

private:
    FullscreenAd ad_;
};

}  // namespace Brightloom::MedMaxSdk
