// Stand-in for the attribution SDK: started once with a configuration (app
// token, environment, log level, background sending, the attribution
// callback), events sent by token, ad revenue records, and an offline switch.
// While offline, events and revenue are held and go out, in order, when the
// SDK goes online again. The attribution arrives once, after the scenario's
// latency, on the SDK's worker thread through the configured callback.
// Every call and callback is journalled in <cache>/sdk/attribution.jsonl; a
// line "sent" marks each event or revenue record that actually left.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/core/Scenario.h"
#include "sdk/core/Worker.h"

namespace sdk {

struct AttributionConfig {
    enum class Environment { Sandbox, Production };
    enum class LogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };
    std::string appToken;
    Environment environment = Environment::Production;
    bool allowSuppressLogLevel = false;
    LogLevel logLevel = LogLevel::Info;
    bool sendInBackground = false;
    // Called on the SDK's worker thread.
    std::function<void(const AttributionRecord&)> attributionChanged;
};

struct AttributionAdRevenue {
    std::string source;  // the mediation SDK that reported it
    double revenue = 0;
    std::string currency;
    std::string network, adUnit, placement;
};

class AttributionSdk {
public:
    static constexpr const char* kName = "attribution";
    static constexpr const char* kSourceMediation = "mediation_sdk";

    // A second start is journalled and ignored.
    static void Start(AttributionConfig config);
    static bool IsStarted();
    static void SetOfflineMode(bool offline);
    static bool IsOffline();
    static void TrackEvent(const std::string& eventToken);
    static void TrackAdRevenue(const AttributionAdRevenue& revenue);

    // What left the device, in order: event tokens and "revenue:<network>".
    static std::vector<std::string> Sent();

    static Worker& GetWorker();
    static void Reset();
};

}  // namespace sdk
