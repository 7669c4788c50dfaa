// The bridge to the publisher's analytics SDK: once the SDK reports that it
// is initialised, the analytics level events are forwarded to its three
// level reports (every parameter as text) and its settings screen is offered
// as the hub's app event "ShowOrvixSettings".
//
// The SDK may report its initialisation before or after Register, from its
// own thread. Register subscribes first and checks afterwards, so an
// initialisation landing between the two is not missed; the work runs on the
// main thread and only once, however many reports arrive.
#pragma once

#include <any>

#include "engine/async/Task.h"
#include "framework/analytics/ParameterMap.h"

namespace Brightloom {

class MnOrvix {
public:
    static void Register();
    // Opens the SDK's settings screen and completes.
    static engine::Task<void> ShowOrvixSettings(std::any obj);

    // The forwarders are subscribed (the SDK's initialisation was handled).
    static bool IsForwarding() { return forwarding; }

private:
    static void OnInitialized();
    static void OnRemoteConfigLoaded();
    static void LevelStarted(int levelId, ParameterMapPtr parameters);
    static void LevelSucceeded(int levelId, ParameterMapPtr parameters);
    static void LevelFailed(int levelId, ParameterMapPtr parameters);
    static void ResetStatics();
    friend struct MnOrvixReset;

    static inline bool subscribed = false;
    static inline bool forwarding = false;
};

}  // namespace Brightloom
