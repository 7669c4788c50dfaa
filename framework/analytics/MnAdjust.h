// The bridge to the attribution SDK: starts it once at order -6 of the hub's
// InitAfterSceneLoad list, forwards each attribution result to analytics as
// an "Attribution" event, sends attribution events by token, and keeps the
// SDK offline while the user's consent does not allow analytics.
//
// Offline rule: while consent rules apply, the SDK stays offline until the
// player has been asked and has consented to analytics; it is re-applied at
// start-up, whenever the consent screen closes and whenever any consent
// changes, so withdrawing consent outside the screen (the debug options)
// stops the SDK at once. SDK callbacks arrive on the SDK's thread and are
// handed to the main thread.
#pragma once

#include <any>
#include <string>

#include "engine/async/Task.h"
#include "framework/core/Multicast.h"
#include "sdk/core/Scenario.h"

namespace Brightloom {

class MnAdjust {
public:
    static void Register();
    static engine::Task<void> InitAfterSceneLoad(std::any value);
    // Sends one attribution event in the next frame; an empty token sends nothing.
    static void LogEvent(const std::string& token);
    // The SDK's attribution callback; any thread.
    static void AttributionChanged(const sdk::AttributionRecord& attribution);
    // The consent panel's screen-visibility notification.
    static void OnConsentScreenVisibilityChanged(bool visible);

    // Offline unless the player was asked and consented to analytics (both
    // read true while consent rules do not apply).
    static bool ShouldBeOffline();

    static inline bool hasInit = false;
    static inline Loomkit::Multicast<const sdk::AttributionRecord&> OnAdjustAttributionChanged;

private:
    static void ApplyOfflineMode();
    static void ResetStatics();
    friend struct MnAdjustReset;
};

}  // namespace Brightloom
