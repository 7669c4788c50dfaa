// The static hub of advertisement events: ad units raise them at every step
// of an ad's life and other modules (automatic ad events, frame rate) observe
// them with plain subscriptions. Raising an event without subscribers does
// nothing. The four _Custom fields hold the caller's one-shot callbacks of the
// current show; the forwarders added at start-up call such a callback with the
// flag of the first matching close or reward event and then clear the field,
// so each callback runs at most once. Every field belongs to the hub, so one
// reset empties them all.
#pragma once

#include <any>
#include <functional>

#include "engine/async/Task.h"
#include "engine/base/HubFunction.h"
#include "engine/base/SignalHub.h"
#include "framework/core/Multicast.h"

namespace Brightloom {

class MnEvents {
public:
    // Declared before the fields, which join it as they are constructed.
    static engine::SignalHub& Hub();

    static void Register();
    // Adds the four one-shot forwarders.
    static engine::Task<void> InitAfterAssembliesLoadedRegister(std::any value);

    static inline Loomkit::Multicast<bool> OnReady_AppOpen{Hub()};  // available
    static inline Loomkit::Multicast<> OnStart_AppOpen{Hub()};
    static inline Loomkit::Multicast<> OnClick_AppOpen{Hub()};
    static inline Loomkit::Multicast<bool> OnClose_AppOpen{Hub()};  // result of the show
    static inline Loomkit::Multicast<bool> OnReady_Interstitial{Hub()};
    static inline Loomkit::Multicast<> OnStart_Interstitial{Hub()};
    static inline Loomkit::Multicast<> OnClick_Interstitial{Hub()};
    static inline Loomkit::Multicast<bool> OnClose_Interstitial{Hub()};
    static inline Loomkit::Multicast<bool> OnReady_Rewarded{Hub()};
    static inline Loomkit::Multicast<> OnStart_Rewarded{Hub()};
    static inline Loomkit::Multicast<> OnClick_Rewarded{Hub()};
    static inline Loomkit::Multicast<bool> OnClose_Rewarded{Hub()};
    static inline Loomkit::Multicast<bool> OnResult_Rewarded{Hub()};  // reward earned
    static inline Loomkit::Multicast<bool> OnVisible_Banner{Hub()};
    static inline Loomkit::Multicast<> OnClick_Banner{Hub()};
    static inline Loomkit::Multicast<bool> OnVisible_MRec{Hub()};
    static inline Loomkit::Multicast<> OnClick_MRec{Hub()};

    // Set by a show call, replacing what a previous show left.
    static inline engine::HubFunction<void(bool)> OnClose_OpenApp_Custom{Hub()};
    static inline engine::HubFunction<void(bool)> OnClose_Interstitial_Custom{Hub()};
    static inline engine::HubFunction<void(bool)> OnClose_Rewarded_Custom{Hub()};
    static inline engine::HubFunction<void(bool)> OnResult_Rewarded_Custom{Hub()};

private:
    static void ResetStatics();
    friend struct MnEventsReset;
};

}  // namespace Brightloom
