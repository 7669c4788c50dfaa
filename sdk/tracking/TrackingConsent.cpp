/*
 * Answers a consent request with a delayed event and stores the advertiser-tracking switch.
 * RequestAuthorization journals the request and schedules the answer on the worker, which journals
 * it and raises it to the handlers. The switch is separate: the answer doesn't change it, and a
 * mutex guards it.
 */
#include "sdk/tracking/TrackingConsent.h"

#include <mutex>

#include "sdk/core/Journal.h"
#include "sdk/core/Scenario.h"

namespace sdk {

namespace {

struct State {
    std::mutex mutex;
    std::optional<bool> advertiserTracking;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

Worker& TrackingConsent::GetWorker() {
    static Worker worker("tracking");
    return worker;
}

void TrackingConsent::RequestAuthorization() {
    Journal::Write(kName, "requestAuthorization");
    GetWorker().Schedule(Scenario::Current().tracking.latency, [] {
        // Read when the task runs, not when the request is made, so a scenario replaced during the
        // latency decides the answer.
        const bool authorized = Scenario::Current().tracking.authorized;
        Journal::Write(kName, "onAuthorizationComplete", {{"authorized", authorized}});
        onAuthorizationComplete.Raise(authorized);
    });
}

void TrackingConsent::SetAdvertiserTrackingEnabled(bool enabled) {
    Journal::Write(kName, "setAdvertiserTrackingEnabled", {{"enabled", enabled}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.advertiserTracking = enabled;
}

std::optional<bool> TrackingConsent::AdvertiserTrackingEnabled() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.advertiserTracking;
}

void TrackingConsent::Reset() {
    GetWorker().Stop();
    onAuthorizationComplete.DisconnectAll();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.advertiserTracking.reset();
}

}  // namespace sdk
