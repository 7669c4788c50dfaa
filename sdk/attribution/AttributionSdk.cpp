/*
 * Journals tracking calls and decides for each event or revenue record whether it leaves now or
 * waits. One State behind a mutex holds the switches, the queue and the sent list. Records wait
 * while the SDK is offline or not started, and Start() or SetOfflineMode() empties the queue once
 * both conditions allow it. The attribution answer takes another path: Start() schedules a worker
 * job that calls the configured callback.
 */
#include "sdk/attribution/AttributionSdk.h"

#include <mutex>

#include "sdk/core/Journal.h"

namespace sdk {

namespace {

// One record on its way out: the short text that Sent() reports and the arguments of its "sent"
// journal line.
struct Held {
    std::string what;  // for Sent()
    Json journal;
};

struct State {
    std::mutex mutex;
    bool started = false;
    bool offline = false;
    AttributionConfig config;
    std::vector<Held> held;
    std::vector<std::string> sent;
};

State& state() {
    static State s;
    return s;
}

const char* EnvironmentName(AttributionConfig::Environment e) {
    return e == AttributionConfig::Environment::Sandbox ? "sandbox" : "production";
}

const char* LogLevelName(AttributionConfig::LogLevel level) {
    static const char* names[] = {"Verbose", "Debug",  "Info",    "Warn",
                                  "Error",   "Assert", "Suppress"};
    // The value is the index, so the names must keep the order of the LogLevel enum: Warn is 3 and
    // gives "Warn".
    return names[static_cast<int>(level)];
}

Json RecordJson(const AttributionRecord& r) {
    return {{"adid", r.adid},
            {"network", r.network},
            {"adgroup", r.adgroup},
            {"campaign", r.campaign},
            {"creative", r.creative},
            {"clickLabel", r.clickLabel},
            {"trackerName", r.trackerName},
            {"trackerToken", r.trackerToken}};
}

// Sends at once when online, else holds; called with the lock held.
void SendOrHold(State& s, Held item) {
    // A held record gets no "sent" line yet; that line is written when the queue is emptied.
    if (s.offline || !s.started) {
        s.held.push_back(std::move(item));
        return;
    }
    Journal::Write(AttributionSdk::kName, "sent", item.journal);
    s.sent.push_back(item.what);
}

}  // namespace

Worker& AttributionSdk::GetWorker() {
    static Worker worker("attribution");
    return worker;
}

void AttributionSdk::Start(AttributionConfig config) {
    // Built before `config` is moved into the state, since both the first and a repeated start
    // journal it.
    Json args = {{"appToken", config.appToken},
                 {"environment", EnvironmentName(config.environment)},
                 {"allowSuppressLogLevel", config.allowSuppressLogLevel},
                 {"logLevel", LogLevelName(config.logLevel)},
                 {"sendInBackground", config.sendInBackground},
                 {"attributionCallback", static_cast<bool>(config.attributionChanged)}};
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        // Returning here also skips the scheduling below, so a repeated start neither replaces the
        // configuration nor brings another attribution callback.
        if (s.started) {
            args["again"] = true;
            Journal::Write(kName, "start", args);
            return;
        }
        Journal::Write(kName, "start", args);
        s.started = true;
        s.config = std::move(config);
        // What was tracked before the start goes out now, unless offline.
        if (!s.offline) {
            for (auto& item : s.held) {
                Journal::Write(kName, "sent", item.journal);
                s.sent.push_back(item.what);
            }
            s.held.clear();
        }
    }
    const auto& a = Scenario::Current().attribution;
    GetWorker().Schedule(a.latency, [] {
        // The callback is copied under the lock and called outside it. The mutex is not recursive,
        // so a callback that calls TrackEvent() would otherwise block on a lock its own thread
        // holds.
        std::function<void(const AttributionRecord&)> callback;
        {
            auto& st = state();
            std::lock_guard lock(st.mutex);
            callback = st.config.attributionChanged;
        }
        const auto& current = Scenario::Current().attribution;
        // The scenario can ask for the answer twice; the journal line is written even when no
        // callback was configured.
        for (int i = 0; i < (current.callbackTwice ? 2 : 1); ++i) {
            Journal::Write(kName, "onAttributionChanged", RecordJson(current.attribution));
            if (callback) callback(current.attribution);
        }
    });
}

bool AttributionSdk::IsStarted() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.started;
}

void AttributionSdk::SetOfflineMode(bool offline) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    Journal::Write(kName, "setOfflineMode", {{"offline", offline}});
    s.offline = offline;
    // Going online before the start leaves the queue alone, and Start() empties it later.
    if (offline || !s.started) return;
    for (auto& item : s.held) {
        Journal::Write(kName, "sent", item.journal);
        s.sent.push_back(item.what);
    }
    s.held.clear();
}

bool AttributionSdk::IsOffline() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.offline;
}

void AttributionSdk::TrackEvent(const std::string& eventToken) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    Journal::Write(kName, "trackEvent", {{"token", eventToken}, {"offline", s.offline}});
    SendOrHold(s, {eventToken, {{"event", eventToken}}});
}

void AttributionSdk::TrackAdRevenue(const AttributionAdRevenue& r) {
    Json args = {{"source", r.source},   {"revenue", r.revenue}, {"currency", r.currency},
                 {"network", r.network}, {"adUnit", r.adUnit},   {"placement", r.placement}};
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The copy takes the offline flag for the call's own line, while `args` stays without it for
    // the "sent" line.
    Json call = args;
    call["offline"] = s.offline;
    Journal::Write(kName, "trackAdRevenue", call);
    SendOrHold(s, {"revenue:" + r.network, {{"adRevenue", args}}});
}

std::vector<std::string> AttributionSdk::Sent() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.sent;
}

void AttributionSdk::Reset() {
    // Stopped before the lock is taken, because the worker's job locks the same mutex.
    GetWorker().Stop();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.started = false;
    s.offline = false;
    s.config = {};
    s.held.clear();
    s.sent.clear();
}

}  // namespace sdk
