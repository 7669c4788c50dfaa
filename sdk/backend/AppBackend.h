// Stand-in for the mobile app backend SDK: the dependency check that must
// pass before the app object exists (answered on the SDK's worker thread
// with the scenario's status), the app, crash reporting and analytics
// start-up, and analytics events with string parameters. Journalled in
// <cache>/sdk/backend.jsonl.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sdk/core/SdkEvent.h"
#include "sdk/core/Worker.h"

namespace sdk {

class AppBackend {
public:
    static constexpr const char* kName = "backend";

    // Answers with onDependencyStatus ("Available" or why not).
    static void CheckAndFixDependencies();
    static void InitializeApp();
    static void InitializeCrashlytics();
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void LogEvent(const std::string& name,
                         const std::map<std::string, std::string>& parameters = {});
    static bool IsAppInitialized();
    static std::vector<std::string> LoggedEvents();

    static inline SdkEvent<void(const std::string& status)> onDependencyStatus;

    static Worker& GetWorker();
    static void Reset();
};

}  // namespace sdk
