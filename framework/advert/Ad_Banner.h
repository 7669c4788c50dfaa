// A banner ad unit. Without an SDK it is never available and its operations
// do nothing. `wasActive` records whether the application last asked to show
// (true) or hide it, so SDK forms can put the banner back after a reload or
// after the consent screen.
#pragma once

#include "engine/base/Math.h"
#include "framework/advert/AdViewPosition.h"
#include "framework/advert/Ad_Base.h"

namespace Brightloom::Advert {

class Ad_Banner : public Ad_Base {
public:
    virtual void Init(const engine::Color& bgColor, AdViewPosition position);
    virtual void Show();
    virtual void Hide();
    virtual void Load(float delaySeconds = 0);

    bool wasActive = false;
};

}  // namespace Brightloom::Advert
