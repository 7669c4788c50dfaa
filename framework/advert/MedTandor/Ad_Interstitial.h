// The publisher SDK's interstitial. The publisher's SDK loads and retries by
// itself and shows through its own pacing (lifted for each show); this unit
// pauses the game, reports the steps and closes each show exactly once:
// also when the SDK fails to display a show it was asked for, which it
// reports only as a failure of its interstitial.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "framework/advert/Ad_Interstitial.h"

namespace Brightloom::MedTandor {

class Ad_Interstitial : public Advert::Ad_Interstitial {
public:
    static std::shared_ptr<Ad_Interstitial> Create();
    explicit Ad_Interstitial(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

    bool IsAvailable(const std::string& placementName = "") override;
    void Show(const std::string& source, Advert::AdCallback onClose) override;
    // Loading is the publisher SDK's: completes at once.
    engine::Task<void> Load();

    bool IsShowing() const { return showing_; }

private:
    void SetUp();
    void OnFailed(const std::string& error);
    void OnExpired(const std::string& text);
    void Close(bool result, float delaySeconds, bool displayed);
    static engine::Task<void> CloseAfter(std::shared_ptr<Ad_Interstitial> self, bool result,
                                         float delaySeconds, bool displayed);

    std::string adUnitId_;
    bool showing_ = false, displayed_ = false, closing_ = false;
};

}  // namespace Brightloom::MedTandor
