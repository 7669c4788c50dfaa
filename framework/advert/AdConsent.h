// What the ad layer reads of the player's consent: whether the consent screen is up, the
// advertising consent, and the notifications of the screen and of its warning banner.
#pragma once

#include <functional>

#include "engine/base/Signal.h"

namespace Brightloom::Advert {

struct AdConsent {
    static bool ScreenVisible();
    static bool Advertising();
    static bool Asked();
    static bool Apply();
    static void SetApply(bool apply);
    static void TryShowScreen(bool force, int page);
    static void OnScreenVisibilityChanged(std::function<void(bool)> handler);
    static void OnWarningVisibilityChanged(std::function<void(bool)> handler);
};

}  // namespace Brightloom::Advert
