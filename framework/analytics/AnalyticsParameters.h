// The parameters every analytics event carries besides its own: identity
// fields of the device and the application, gathered once at start-up
// (order -19 of the hub's InitAfterSceneLoad list, before the analytics core
// at -18), and four fields made fresh for every event ("event_id", "time",
// "sid", "last_interaction"). Also the wire names of the standard events.
// Main thread only.
#pragma once

#include <any>
#include <map>
#include <string>

#include "engine/async/Task.h"
#include "framework/analytics/ParameterMap.h"
#include "framework/analytics/StandardEventType.h"

namespace Brightloom {

class AnalyticsParameters {
public:
    static void Register();
    static engine::Task<void> InitAfterSceneLoad(std::any value);

    // A new map for one event: the start-up fields with the fresh ones
    // renewed, in the start-up order.
    static ParameterMapPtr CreateUniqueParameters();
    // The same fields set straight into an event's map, each replacing a
    // value of the same key where it stands: what the analytics core does
    // with every event, without the copy in between.
    static void MergeUniqueParameters(ParameterMap& event);
    // The Android API level (Build$VERSION.SDK_INT), read once; inside the
    // editor the cached value (-1 unless set).
    static int GetAndroidVersion();

    // A new random id in the 36-character form with hyphens (8-4-4-4-12).
    static std::string NewEventId();
    // Milliseconds since 1970-01-01 00:00 UTC on the wall clock, fraction dropped.
    static int64_t EpochMilliseconds();

    static inline ParameterMap defaultParameters;
    static inline int androidVersion = -1;
    static const std::map<StandardEventType, std::string>& standardEventMapping();

private:
    static void ResetStatics();
    friend struct AnalyticsParametersReset;
};

}  // namespace Brightloom
