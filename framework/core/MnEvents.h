// The static hub of advertisement events: ad units raise them at every step
// of an ad's life and other modules (automatic ad events, frame rate) observe
// them with plain subscriptions. Raising an event without subscribers does
// nothing. The four _Custom fields hold the caller's one-shot callbacks of the
// current show; the forwarders added at start-up call such a callback with the
// flag of the first matching close or reward event and then clear the field,
// so each callback runs at most once.
#pragma once

#include <any>
#include <functional>

#include "engine/async/Task.h"
#include "framework/core/Multicast.h"

namespace Brightloom {

class MnEvents {
public:
    static void Register();
    // Adds the four one-shot forwarders.
    static engine::Task<void> InitAfterAssembliesLoadedRegister(std::any value);

    static inline Loomkit::Multicast<bool> OnReady_AppOpen;  // available
    static inline Loomkit::Multicast<> OnStart_AppOpen;
    static inline Loomkit::Multicast<> OnClick_AppOpen;
    static inline Loomkit::Multicast<bool> OnClose_AppOpen;  // result of the show
    static inline Loomkit::Multicast<bool> OnReady_Interstitial;
    static inline Loomkit::Multicast<> OnStart_Interstitial;
    static inline Loomkit::Multicast<> OnClick_Interstitial;
    static inline Loomkit::Multicast<bool> OnClose_Interstitial;
    static inline Loomkit::Multicast<bool> OnReady_Rewarded;
    static inline Loomkit::Multicast<> OnStart_Rewarded;
    static inline Loomkit::Multicast<> OnClick_Rewarded;
    static inline Loomkit::Multicast<bool> OnClose_Rewarded;
    static inline Loomkit::Multicast<bool> OnResult_Rewarded;  // reward earned
    static inline Loomkit::Multicast<bool> OnVisible_Banner;
    static inline Loomkit::Multicast<> OnClick_Banner;
    static inline Loomkit::Multicast<bool> OnVisible_MRec;
    static inline Loomkit::Multicast<> OnClick_MRec;

    // Set by a show call, replacing what a previous show left.
    static inline std::function<void(bool)> OnClose_OpenApp_Custom;
    static inline std::function<void(bool)> OnClose_Interstitial_Custom;
    static inline std::function<void(bool)> OnClose_Rewarded_Custom;
    static inline std::function<void(bool)> OnResult_Rewarded_Custom;

private:
    static void ResetStatics();
    friend struct MnEventsReset;
};

}  // namespace Brightloom
