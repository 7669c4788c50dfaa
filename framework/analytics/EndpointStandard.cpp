/*
 * Turns each event into JSON text, keeps it in a bounded log, passes it to the platform plugin and
 * uploads the log in batches. Init restores the log from disk, LogEvent appends to it, and Update
 * starts APIRequest once the interval has passed and no upload is running. An upload works on a
 * snapshot and removes those texts only after success, so events logged meanwhile wait for the
 * next batch. The log is written back to disk after each finished request and whenever
 * SaveEventLog is called from outside.
 */
#include "framework/analytics/EndpointStandard.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Folders.h"
#include "engine/platform/WebRequest.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/EventLogFile.h"
#include "framework/analytics/MachineLearning.h"
#include "framework/analytics/ServerAddress.h"
#include "framework/core/ExtTask.h"
#include "sdk/plugin/AnalyticsPlugin.h"

namespace Brightloom {

namespace {

LogLevel Level() {
    return Analytics::Settings().LogLevel;
}

std::string NameOf(EndpointType type) {
    // The enum value serves as the index, so the values must match the positions in the name list.
    return engine::EnumNames<EndpointType>::Get()[static_cast<size_t>(type)];
}

float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup);
}

// Clears the running flag however the upload ends, also when its task is
// cancelled or destroyed at shutdown.
struct RunningFlag {
    // The shared pointer keeps the endpoint alive until the destructor has cleared its flag.
    std::shared_ptr<EndpointStandard> endpoint;
    ~RunningFlag() { endpoint->isRequestRunning = false; }
};

}  // namespace

EndpointStandard::EndpointStandard() : analyticsClass(sdk::AnalyticsPlugin::kClassName) {}

void EndpointStandard::Init() {
    // Cleared before loading, so that a repeated Init does not put the stored events behind those
    // still in memory.
    eventLog.Clear();
    initialPushInterval = Analytics::Settings().PushInterval;
    pushInterval = initialPushInterval;
    LoadEventLog();
}

std::string EndpointStandard::EventLogPath() const {
    // The version is part of the name ("bl_an_el" with version 9 gives "bl_an_el9"), so a new API
    // version starts its own log and does not read texts made for the old one.
    return engine::Folders::TemporaryCachePath() + "/" + EVENT_LOG_FILE() +
           std::to_string(API_VERSION());
}

void EndpointStandard::LoadEventLog() {
    std::error_code ec;
    // With the error code this overload does not throw; a path that cannot be checked is treated
    // like a missing file.
    if (!std::filesystem::exists(EventLogPath(), ec)) {
        // A fresh install has no log yet; that is no failure.
        if (Level() == LogLevel::DEBUG) engine::Log::Message("LoadEventLog:0");
        return;
    }
    try {
        std::ifstream file(EventLogPath(), std::ios::binary);
        if (!file) throw std::runtime_error("cannot open " + EventLogPath());
        file.seekg(0, std::ios::end);
        const auto size = static_cast<size_t>(file.tellg());
        // Checked before the buffer is allocated. A failed tellg returns -1, which turns into a
        // huge unsigned size and is rejected here as well.
        if (size > EventLogFile::kMaxFileBytes)
            throw EventLogFileError("event log file too large: " + std::to_string(size) + " bytes");
        file.seekg(0);
        std::string bytes(size, '\0');
        file.read(bytes.data(), static_cast<std::streamsize>(size));
        if (!file) throw std::runtime_error("cannot read " + EventLogPath());
        std::vector<std::string> texts = EventLogFile::Read(bytes);
        if (Level() == LogLevel::DEBUG)
            engine::Log::Message("LoadEventLog:" + std::to_string(texts.size()));
        if (!texts.empty()) eventLog.PushRange(texts);
        if (size_t dropped = eventLog.TakeDropped())
            engine::Log::Warning("LoadEventLog: dropped the " + std::to_string(dropped) +
                                 " oldest events over the log's bound");
    } catch (const std::exception& e) {
        // Any failure while reading or parsing ends with an empty log and a warning, so a damaged
        // file cannot stop start-up.
        eventLog.Clear();
        engine::Log::Warning(std::string("LoadEventLog: ") + e.what());
    }
}

void EndpointStandard::SaveEventLog() {
    EventLog::Snapshot snapshot = eventLog.Take();
    if (Level() == LogLevel::DEBUG)
        engine::Log::Message("SaveEventLog:" + std::to_string(snapshot.texts.size()));
    if (size_t dropped = eventLog.TakeDropped())
        engine::Log::Warning("SaveEventLog: dropped the " + std::to_string(dropped) +
                             " oldest events over the log's bound");
    std::string error;
    // A crash halfway through leaves the previous log, never a torn one.
    if (!engine::AtomicFile::Write(EventLogPath(), EventLogFile::Write(snapshot.texts), error))
        engine::Log::Error("SaveEventLog: " + error);
}

std::string EndpointStandard::EventText(const std::string& eventName,
                                        const ParameterMap& parameters) const {
    const bool reportInvalid = Level() <= LogLevel::ERROR;
    engine::Json event = engine::Json::object();
    std::vector<ABTest>& tests = Analytics::GetABTests();
    event.get_ptr<engine::Json::object_t*>()->reserve(tests.size() + parameters.size() + 1);
    // The same keys and values as Analytics::GetABTestParameters, without a
    // map made for every event.
    for (ABTest& test : tests) event["ab_" + test.Name] = test.GroupID();
    // And those of MachineLearning::GetExperimentParameters.
    for (Experiment& experiment : MachineLearning::Experiments)
        if (experiment.IsActive()) event["experiment_" + experiment.experimentId] = true;
    // The order of writing settles clashes: a parameter replaces a test or experiment entry of the
    // same key, and "type", set last, replaces a parameter of that name.
    for (const auto& [key, value] : parameters) {
        // A value with no JSON form costs the event only that one key.
        std::optional<engine::Json> json = value.ToJson();
        if (!json) {
            if (reportInvalid)
                engine::Log::Error("Analytics property : " + key +
                                   " has invalid type of: " + value.TypeName());
            continue;
        }
        event[key] = std::move(*json);
    }
    event["type"] = eventName;
    // Text that is not valid UTF-8 is written with replacement characters
    // rather than losing the event.
    return event.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void EndpointStandard::LogEvent(const std::string& eventName, const ParameterMapPtr& parameters) {
    // Stands in for a null map, so that "api" can be set and the event still goes out.
    ParameterMap empty;
    ParameterMap& map = parameters ? *parameters : empty;
    // Written into the caller's map: peers read "api" back from it.
    map.Set("api", API_VERSION());
    std::string text = EventText(eventName, map);
    // Logged before the plugin call, so the event is already kept for upload if that call fails.
    eventLog.Push(text);
    LogAndroidEvent(text);
    if (Level() == LogLevel::DEBUG) engine::Log::Message(text);
}

void EndpointStandard::Update(float) {
    // The interval counts from the end of the last finished request: with an interval of 30 and
    // lastPush at 100, nothing is sent before 130. An empty log sends no request.
    if (isRequestRunning || Now() - lastPush < pushInterval || eventLog.Count() == 0) return;
    const std::string address = API_ENDPOINT();
    if (address.empty()) return;
    if (!ServerAddress::IsAllowed(address)) {
        // Update comes back here for as long as the address is refused, so the flag limits the
        // error to one line. The events stay in the log.
        if (!refusedAddressLogged_)
            engine::Log::Error("API ERROR: " + NameOf(LoggerType()) +
                               " upload refused: only HTTPS, or plain HTTP to the loopback "
                               "address, may carry events");
        refusedAddressLogged_ = true;
        return;
    }
    ExtTask::Skip(APIRequest());
}

engine::Task<void> EndpointStandard::APIRequest() {
    // Needs an endpoint owned by a shared_ptr, or shared_from_this throws. It is taken before the
    // first co_await, so the endpoint outlives the wait for the server.
    RunningFlag running{shared_from_this()};
    isRequestRunning = true;
    lastPush = Now();
    const LogLevel level = Level();
    const std::string name = NameOf(LoggerType());

    // The texts stay in the log until the server has them: a request that
    // fails, or never ends, loses nothing.
    EventLog::Snapshot batch = eventLog.Take();
    std::string body = "[";
    // The texts are JSON objects already, so joining them is enough: {"a":1} and {"b":2} give
    // [{"a":1},{"b":2}].
    for (size_t i = 0; i < batch.texts.size(); ++i) {
        if (i) body += ",";
        body += batch.texts[i];
    }
    body += "]";
    if (level == LogLevel::DEBUG) {
        engine::Log::Message("API:" + name + ":" + std::to_string(batch.texts.size()));
        engine::Log::Message("APIRequest: " + body);
    }

    engine::WebRequest request = engine::WebRequest::Post(API_ENDPOINT(), {{"datas", body}});
    body.clear();
    request.SetTimeout(requestTimeout);
    co_await request.SendWebRequest();

    const engine::WebRequestResult result = request.Result();
    // Each failure lengthens the wait by one second, 30 to 31 to 32, and the first success sets it
    // back to the configured value. Results other than these two count as delivered.
    if (result == engine::WebRequestResult::ConnectionError ||
        result == engine::WebRequestResult::ProtocolError) {
        if (level == LogLevel::DEBUG || level == LogLevel::WARNING)
            engine::Log::Warning("API ERROR: " + name + " " + request.Error());
        pushInterval += 1;
    } else {
        pushInterval = initialPushInterval;
        // Bounded by the snapshot's newest entry, because LogEvent may have added texts during the
        // wait that the server has not seen.
        eventLog.RemoveUpTo(batch.newest);
    }
    if (level == LogLevel::DEBUG)
        engine::Log::Message(std::string("APIResult:") + engine::WebRequest::ResultName(result));
    lastPush = Now();
    // Saved after the removal; otherwise a restart would load the delivered events from the old
    // file and send them again.
    SaveEventLog();
    // The running flag is still set during this frame, so Update cannot start another upload until
    // it has passed.
    co_await ExtTask::WaitFrames(1);
    isRequestRunning = false;
}

}  // namespace Brightloom
