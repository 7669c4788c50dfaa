// The offerwall unit: no network fills it, so it stays the base unit for
// good; it reports itself available and a show does nothing.
#pragma once

#include "framework/advert/Ad_Base.h"

namespace Brightloom::Advert {

class Ad_Offerwall : public Ad_Base {
public:
    bool IsAvailable(const std::string& placementName = "") override;
    virtual void Show();
};

}  // namespace Brightloom::Advert
