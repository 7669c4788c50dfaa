// An interstitial ad unit. Without an SDK it is always available and a show
// closes at once as if the ad had been watched: the caller's onClose(true)
// runs before Show returns. SDK forms override both operations.
#pragma once

#include "framework/advert/Ad_Base.h"

namespace Brightloom::Advert {

class Ad_Interstitial : public Ad_Base {
public:
    bool IsAvailable(const std::string& placementName = "") override;
    virtual void Show(const std::string& source, AdCallback onClose);
};

}  // namespace Brightloom::Advert
