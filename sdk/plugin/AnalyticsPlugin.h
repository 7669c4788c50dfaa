// Stand-in for the maker's Android analytics plugin: one Java class on the
// engine's Android bridge with the static methods "getAdvertisingID" (returns
// the device's advertising id as a String), "AddEvent" and
// "addSnowflakeEvent" (each takes one event as a JSON object text). The
// framework reaches it only through the bridge, as it would on a device, so
// the real plugin can take its place without a change above the bridge.
// Events are kept in order for inspection and journalled in
// <cache>/sdk/plugin.jsonl (an event that is valid JSON is journalled as an
// object, anything else as its text). Safe from any thread.
#pragma once

#include <string>
#include <vector>

namespace sdk {

class AnalyticsPlugin {
public:
    static constexpr const char* kName = "plugin";
    static constexpr const char* kClassName = "com/brightloom/analytics/LoomAnalyticsPlugin";

    // Puts the class on the bridge (done at every engine boot).
    static void Register();

    struct Event {
        std::string method;  // "AddEvent" or "addSnowflakeEvent"
        std::string json;
    };
    static std::vector<Event> Events();
    static void Reset();
};

}  // namespace sdk
