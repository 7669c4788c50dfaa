// An app-open ad unit: an interstitial shown when the application opens,
// with hooks of its own. Without an SDK it closes at once with true.
#pragma once

#include "framework/advert/Ad_Interstitial.h"

namespace Brightloom::Advert {

class Ad_AppOpen : public Ad_Interstitial {
public:
    bool IsAvailable(const std::string& placementName = "") override;
    void Show(const std::string& source, AdCallback onClose) override;
};

}  // namespace Brightloom::Advert
