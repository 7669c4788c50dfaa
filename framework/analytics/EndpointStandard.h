// The endpoint both collection pipelines share. Each event becomes one
// compact JSON object: the device's A/B groups ("ab_" + test), the active
// experiments ("experiment_" + id), the event's map (its own keys, then the
// standard fields, "api" holding this endpoint's version), and "type" with
// the event name; a key added twice keeps its first position. The text goes
// onto the event log and, at once, to the Android analytics plugin.
//
// The log lives in the cache folder ("bl_sf_el11" for the Snowflake
// pipeline), bounded by EventLog, read once at Init and replaced atomically on
// every pause, on quit and after every upload.
//
// Batch upload: when a collection server is configured and no upload runs,
// every `pushInterval` seconds the whole log goes out as one form field
// "datas" holding a JSON array, newest first. A connection or HTTP status
// error keeps the batch and lengthens the interval by one second; any other
// answer counts as delivered and returns the interval to its base. Only
// HTTPS (certificates checked) reaches a real server; plain HTTP is allowed to
// the loopback address only, for a local collector.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "framework/analytics/Endpoint.h"
#include "framework/analytics/EventLog.h"

namespace Brightloom {

class EndpointStandard : public Endpoint, public std::enable_shared_from_this<EndpointStandard> {
public:
    EndpointStandard();

    void Init() override;
    void SaveEventLog() override;
    void LogEvent(const std::string& eventName, const ParameterMapPtr& parameters) override;
    // Starts an upload when one is due.
    void Update(float deltaTime) override;

    virtual int API_VERSION() const = 0;
    // The full address of the "/event" path on the configured server; empty
    // when no server is configured.
    virtual std::string API_ENDPOINT() const = 0;
    virtual std::string EVENT_LOG_FILE() const = 0;
    EndpointType LoggerType() const override = 0;
    virtual void LogAndroidEvent(const std::string& eventText) = 0;

    // The batch upload; Update starts it.
    engine::Task<void> APIRequest();

    // The event's JSON object text, as LogEvent writes it.
    std::string EventText(const std::string& eventName, const ParameterMap& parameters) const;
    // Cache folder + "/" + EVENT_LOG_FILE + API_VERSION.
    std::string EventLogPath() const;

    EventLog eventLog;
    bool isRequestRunning = false;
    float initialPushInterval = 3;
    float pushInterval = 3;
    float lastPush = 0;
    // The plugin's Java class on the Android bridge.
    std::string analyticsClass;
    // Seconds an upload may take before it counts as a connection error.
    double requestTimeout = 30;

protected:
    void LoadEventLog();

private:
    bool refusedAddressLogged_ = false;
};

}  // namespace Brightloom
