/*
 * Journals what the game asks of the backend and remembers just two things: whether the app was
 * initialised and which event names were logged. The dependency check is answered later, by a
 * worker job that raises onDependencyStatus. InitializeApp() does not look at that answer, so the
 * caller keeps the order.
 */
#include "sdk/backend/AppBackend.h"

#include <mutex>

#include "sdk/core/Journal.h"
#include "sdk/core/Scenario.h"

namespace sdk {

namespace {

struct State {
    std::mutex mutex;
    bool app = false;
    std::vector<std::string> events;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

Worker& AppBackend::GetWorker() {
    static Worker worker("backend");
    return worker;
}

void AppBackend::CheckAndFixDependencies() {
    Journal::Write(kName, "checkAndFixDependencies");
    GetWorker().Schedule(Scenario::Current().backend.latency, [] {
        // Read when the job runs, not when it was scheduled, so a scenario loaded in between
        // decides the status.
        const std::string status = Scenario::Current().backend.dependencyStatus;
        Journal::Write(kName, "onDependencyStatus", {{"status", status}});
        onDependencyStatus.Raise(status);
    });
}

void AppBackend::InitializeApp() {
    Journal::Write(kName, "initializeApp");
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.app = true;
}

void AppBackend::InitializeCrashlytics() {
    Journal::Write(kName, "initializeCrashlytics");
}

void AppBackend::SetAnalyticsCollectionEnabled(bool enabled) {
    Journal::Write(kName, "setAnalyticsCollectionEnabled", {{"enabled", enabled}});
}

void AppBackend::LogEvent(const std::string& name,
                          const std::map<std::string, std::string>& parameters) {
    Json params = Json::object();
    for (auto& [k, v] : parameters) params[k] = v;
    Journal::Write(kName, "logEvent", {{"name", name}, {"parameters", params}});
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Only the name is kept, and a name logged twice is listed twice; the parameters go to the
    // journal alone.
    s.events.push_back(name);
}

bool AppBackend::IsAppInitialized() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.app;
}

std::vector<std::string> AppBackend::LoggedEvents() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.events;
}

void AppBackend::Reset() {
    // The worker stops first, so its job does not raise the event while the handlers are being
    // removed.
    GetWorker().Stop();
    onDependencyStatus.DisconnectAll();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.app = false;
    s.events.clear();
}

}  // namespace sdk
