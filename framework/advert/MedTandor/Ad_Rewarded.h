// The publisher SDK's rewarded video. Loads are requested through the
// mediation SDK for the publisher's rewarded id (first after 1 to 2 s, again
// 2 s after each close and 10 s after a failure); the caller's reward and
// close each come 1 s after the SDK's event, once per show.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "framework/advert/Ad_Rewarded.h"

namespace Brightloom::MedTandor {

class Ad_Rewarded : public Advert::Ad_Rewarded {
public:
    static std::shared_ptr<Ad_Rewarded> Create();
    explicit Ad_Rewarded(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

    bool IsAvailable(const std::string& placement = "") override;
    void Show(const std::string& source, Advert::AdCallback onClose,
              Advert::AdCallback onReward) override;
    void Load(float delaySeconds);

    bool IsShowing() const { return showing_; }

private:
    void SetUp();
    void Close(bool result, float delaySeconds, bool displayed);
    void Reward(bool result, float delaySeconds);
    static engine::Task<void> LoadAfter(std::shared_ptr<Ad_Rewarded> self, float delaySeconds,
                                        int token);
    static engine::Task<void> CloseAfter(std::shared_ptr<Ad_Rewarded> self, bool result,
                                         float delaySeconds, bool displayed);
    static engine::Task<void> RewardAfter(std::shared_ptr<Ad_Rewarded> self, bool result,
                                          float delaySeconds);

    std::string adUnitId_;
    int loadToken_ = 0;
    bool showing_ = false, displayed_ = false, closing_ = false;
    bool rewardReported_ = true;
};

}  // namespace Brightloom::MedTandor
