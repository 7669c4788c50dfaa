/*
 * Writes the analytics calls to the journal and keeps a short text of the sent events, level
 * reports and settings calls in memory, so that either can be checked. Those calls go through
 * Record, which fills the list that Received returns. The two Mark methods each set a flag,
 * journal it and raise the matching event, in that order. GetRemoteConfig looks at the scenario's
 * values only once the remote configuration flag is set. One mutex guards the flags and the list.
 */
#include "sdk/publisher/PublisherAnalytics.h"

#include <mutex>

#include "sdk/core/Journal.h"
#include "sdk/core/Scenario.h"

namespace sdk {

namespace {

struct State {
    std::mutex mutex;
    bool initialized = false, remoteConfig = false;
    std::vector<std::string> received;
};

// Built on the first call, so its use doesn't depend on the order in which statics of other files
// are initialised.
State& state() {
    static State s;
    return s;
}

// LevelFailed(3, ...) leaves "levelFailed:3" in the list, and ShowSettings leaves "showSettings:"
// with nothing after the colon. The journal is written before the mutex is taken, so the lock
// covers just the append.
void Record(const std::string& call, const std::string& what, Json args) {
    Journal::Write(PublisherAnalytics::kName, call, std::move(args));
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.received.push_back(call + ":" + what);
}

Json ParametersJson(const PublisherAnalytics::Parameters& parameters) {
    Json out = Json::object();
    for (auto& [k, v] : parameters) out[k] = v;
    return out;
}

}  // namespace

void PublisherAnalytics::SendAdEvent(const std::string& name, const std::string& adUnitId,
                                     const std::string& text) {
    Record("sendAdEvent", name, {{"name", name}, {"adUnitId", adUnitId}, {"text", text}});
}

void PublisherAnalytics::SendCustomEvent(const std::string& name, int level) {
    Record("sendCustomEvent", name, {{"name", name}, {"level", level}});
}

void PublisherAnalytics::LevelStarted(int levelId, const Parameters& parameters) {
    Record("levelStarted", std::to_string(levelId),
           {{"levelId", levelId}, {"parameters", ParametersJson(parameters)}});
}

void PublisherAnalytics::LevelCompleted(int levelId, const Parameters& parameters) {
    Record("levelCompleted", std::to_string(levelId),
           {{"levelId", levelId}, {"parameters", ParametersJson(parameters)}});
}

void PublisherAnalytics::LevelFailed(int levelId, const Parameters& parameters) {
    Record("levelFailed", std::to_string(levelId),
           {{"levelId", levelId}, {"parameters", ParametersJson(parameters)}});
}

void PublisherAnalytics::ShowSettings() {
    Record("showSettings", "", Json::object());
}

std::string PublisherAnalytics::GetRemoteConfig(const std::string& key,
                                                const std::string& defaultValue) {
    std::string value = defaultValue;
    // The default stands both before the configuration has loaded and when the key is absent; the
    // journal gets the value handed out in either case.
    if (IsRemoteConfigLoaded()) {
        const auto& config = Scenario::Current().publisher.remoteConfig;
        if (auto it = config.find(key); it != config.end()) value = it->second;
    }
    Journal::Write(kName, "getRemoteConfig", {{"key", key}, {"value", value}});
    return value;
}

bool PublisherAnalytics::IsInitialized() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

bool PublisherAnalytics::IsRemoteConfigLoaded() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.remoteConfig;
}

std::vector<std::string> PublisherAnalytics::Received() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.received;
}

void PublisherAnalytics::MarkInitialized() {
    {
        // The lock ends with this block, before the event is raised: a handler calling
        // IsInitialized on this thread would otherwise lock a std::mutex its own thread already
        // holds.
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.initialized = true;
    }
    Journal::Write(kName, "onInitialized");
    onInitialized.Raise();
}

void PublisherAnalytics::MarkRemoteConfigLoaded() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.remoteConfig = true;
    }
    Journal::Write(kName, "onRemoteConfigLoaded");
    onRemoteConfigLoaded.Raise();
}

// Handlers are dropped along with the flags and the list, so listeners have to connect again
// afterwards.
void PublisherAnalytics::Reset() {
    onInitialized.DisconnectAll();
    onRemoteConfigLoaded.DisconnectAll();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.initialized = s.remoteConfig = false;
    s.received.clear();
}

}  // namespace sdk
