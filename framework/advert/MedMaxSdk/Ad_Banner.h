// The mediation SDK's banner (ad unit id ApplovinKey_Banner). Nothing loads
// until Init places it; afterwards it follows `wasActive` after every load
// and whenever the consent screen or its warning is shown or hidden, and is
// never shown while the consent screen is up. A failed load is retried
// after 10 s.
#pragma once

#include <memory>
#include <string>

#include "framework/advert/Ad_Banner.h"
#include "sdk/mediation/MediationSdk.h"

namespace Brightloom::MedMaxSdk {

class Ad_Banner : public Advert::Ad_Banner {
public:
    static std::shared_ptr<Ad_Banner> Create(std::string adUnitId);
    explicit Ad_Banner(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

    void Init(const engine::Color& bgColor, Advert::AdViewPosition position) override;
    void Show() override;
    void Hide() override;
    void Load(float delaySeconds = 0) override;
    void Restore();

    // TopRight lands at the bottom centre, as the SDK's placement always had it.
    static sdk::BannerPosition Convert(Advert::AdViewPosition position);

private:
    void SetUp();
    void OnLoaded(const sdk::AdInfo& info);

    std::string adUnitId_;
    int loadToken_ = 0;
    // Shown on the SDK right now, so a reload of a showing banner does not
    // hide and show it again.
    bool onScreen_ = false;
};

}  // namespace Brightloom::MedMaxSdk
