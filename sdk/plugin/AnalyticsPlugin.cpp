/*
 * Puts a Java class on the engine's Android bridge whose static methods are C++ lambdas. Both
 * event methods come from one factory, which checks the argument, journals the event and appends
 * it to a mutex-guarded list that Events copies and Reset empties.
 */
#include "sdk/plugin/AnalyticsPlugin.h"

#include <mutex>

#include "engine/platform/AndroidBridge.h"
#include "sdk/core/Journal.h"
#include "sdk/core/Scenario.h"

namespace sdk {

namespace {

struct State {
    std::mutex mutex;
    std::vector<AnalyticsPlugin::Event> events;
};

State& state() {
    static State s;
    return s;
}

engine::JavaStaticMethod EventMethod(const std::string& method) {
    return [method](const std::vector<engine::JavaValue>& args) {
        // A wrong argument count throws before anything is journalled or stored.
        if (args.size() != 1)
            throw engine::AndroidBridgeError(std::string(AnalyticsPlugin::kClassName) + "." +
                                             method + " takes one String argument");
        std::string json = engine::AndroidBridge::As<std::string>(
            args[0], std::string(AnalyticsPlugin::kClassName) + "." + method + " was given");
        // With exceptions turned off, malformed text gives a discarded value instead of throwing,
        // so the event is still journalled, as text, and still kept.
        Json parsed = Json::parse(json, nullptr, false);
        Journal::Write(AnalyticsPlugin::kName, method,
                       parsed.is_discarded() ? Json{{"text", json}} : Json{{"event", parsed}});
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // Keeps the text as received, not the parsed form; it is moved only here, after its last
        // other use.
        s.events.push_back({method, std::move(json)});
        return engine::JavaValue{};
    };
}

}  // namespace

void AnalyticsPlugin::Register() {
    engine::JavaClass plugin;
    plugin.staticMethods["getAdvertisingID"] = [](const std::vector<engine::JavaValue>&) {
        // Read at each call, not at registration, so the answer follows the current scenario.
        std::string id = Scenario::Current().plugin.advertisingId;
        Journal::Write(kName, "getAdvertisingID", {{"result", id}});
        return engine::JavaValue(id);
    };
    plugin.staticMethods["AddEvent"] = EventMethod("AddEvent");
    plugin.staticMethods["addSnowflakeEvent"] = EventMethod("addSnowflakeEvent");
    engine::AndroidBridge::RegisterClass(kClassName, std::move(plugin));
}

std::vector<AnalyticsPlugin::Event> AnalyticsPlugin::Events() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The copy is made before the lock is released, so callers can walk it while other threads add
    // events.
    return s.events;
}

void AnalyticsPlugin::Reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.events.clear();
}

}  // namespace sdk
