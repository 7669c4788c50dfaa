// The publisher SDK's banner: loaded by the publisher's SDK (adaptive), shown
// through the mediation SDK with the publisher's banner id, always
// available. It follows `wasActive` after each load and whenever the consent
// screen is shown or hidden.
#pragma once

#include <memory>
#include <string>

#include "framework/advert/Ad_Banner.h"

namespace Brightloom::MedTandor {

class Ad_Banner : public Advert::Ad_Banner {
public:
    static std::shared_ptr<Ad_Banner> Create();
    explicit Ad_Banner(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

    bool IsAvailable(const std::string&) override { return true; }
    void Show() override;
    void Hide() override;
    void Restore();

private:
    void SetUp();

    std::string adUnitId_;
    bool onScreen_ = false;
};

}  // namespace Brightloom::MedTandor
