// A rewarded ad unit. The reward is reported apart from the close and may
// come before or after it. Without an SDK a show closes with true and then
// grants the reward, both before Show returns.
#pragma once

#include "framework/advert/Ad_Base.h"

namespace Brightloom::Advert {

class Ad_Rewarded : public Ad_Base {
public:
    bool IsAvailable(const std::string& placement = "") override;
    virtual void Show(const std::string& source, AdCallback onClose, AdCallback onReward);
};

}  // namespace Brightloom::Advert
