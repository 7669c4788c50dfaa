// The one entry point through which the game, the ad layer and the SDK
// bridges report events to the maker's analytics pipeline: a static call
// surface plus one persistent component ("BrightloomAnalytics") that watches
// input for sessions and saves the endpoints' logs on pause and quit.
//
// Every event is fire-and-forget. LogEvent captures its arguments and queues
// the rest on the main-thread queue (MnThread), so it may be called from any
// thread; when the queued work runs, the standard fields of
// AnalyticsParameters are merged into the caller's map (replacing caller
// values of the same keys) and the map goes to every registered endpoint.
// Level events filter reserved keys out of the caller's map first.
//
// The core owns the session id, the install id and date, retention days and
// the A/B tests, all read from device preferences and the engine's wall
// clock. Start-up runs at order -18 of the hub's InitAfterSceneLoad list.
// Apart from LogEvent, everything runs on the main thread.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/WallClock.h"
#include "framework/analytics/ABTest.h"
#include "framework/analytics/Endpoint.h"
#include "framework/analytics/ParameterMap.h"
#include "framework/analytics/StandardEventType.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/Multicast.h"

namespace Brightloom {

class Analytics : public engine::Behaviour {
    ARVELLE_TYPE(Analytics, engine::Behaviour)
public:
    static void Register();
    static engine::Task<void> InitAfterSceneLoad(std::any value);

    // ---- events ----
    static void LogEvent(const std::string& eventName, ParameterMapPtr parameters = nullptr);
    static void LogStandardEvent(StandardEventType type, ParameterMapPtr parameters = nullptr);
    static void LogLevelStarted(int levelID, ParameterMapPtr parameters = nullptr);
    static void LogLevelSucceeded(int levelID, int seconds, ParameterMapPtr parameters = nullptr);
    static void LogLevelFailed(int levelID, int seconds, ParameterMapPtr parameters = nullptr);
    static void LogProgress(const std::string& progressType, const std::string& unit);
    static void LogScreen(const std::string& screenName);
    static void LogButton(const std::string& screenName, const std::string& buttonName);
    static void LogAdWillDisplay(const std::string& adType, const std::string& source,
                                 const std::string& network);
    static void LogAdStarted(const std::string& adType, const std::string& source,
                             const std::string& network, double revenue);
    static void LogAdDisplayed(const std::string& adType, const std::string& source);
    static void LogAdRevenue(const std::string& adType, const std::string& adUnit,
                             const std::string& network, double revenue);
    static void LogSessionStart();
    static void LogInstall();
    static void LogRetention();
    // The work LogEvent queues: merges the standard fields into the map and
    // hands it to every endpoint. Main thread only.
    static void ProcessEvent(const std::string& eventName, ParameterMapPtr parameters);
    // Sends an attribution token through the attribution bridge; an empty
    // token sends nothing.
    static void SendAttribution(const std::string& adjustToken);
    // Opens a new session when the last input lies more than
    // SESSION_TIMEOUT_INTERVAL seconds back; in every case notes the input.
    static void StartNewSessionIfNeeded();

    // ---- readable state ----
    static const std::string& InstallID();
    static const std::string& SessionId();
    // True only for the first read on a device; that read records the install.
    static bool IsNewInstall();
    // Whole seconds since the last input, halves to even.
    static int LastInteraction();
    static int lastPlayedLevel();
    static void lastPlayedLevel(int levelID);
    static engine::LocalDateTime getInstallDate();
    // Calendar days from the install date to today, both local.
    static int getCohortDate();
    static bool isReservedKey(const std::string& key);
    static std::string StandardType(const std::string& adType);
    static std::string GetMaxVariable(const std::string& key, const std::string& defaultValue);

    // ---- A/B tests ----
    static int GetGroupForABTest(const std::string& abTestName);
    static void OverrideGroupForABTest(const std::string& abTestName, int groupID);
    static void ClearOverrideGroupForABTest(const std::string& abTestName);
    static std::vector<ABTest>& GetABTests();
    static ParameterMapPtr GetABTestParameters();
    static void ShowABTestPanel();
    static void HideABTestPanel();

    // The settings asset, or the defaults when there is none.
    static BrightloomSettings& Settings();
    // The collection server's address for `path`; empty when none is set.
    static std::string CollectionAddress(const std::string& path);

    // ---- static state ----
    static inline std::string SESSION_ID;
    // Unix seconds on the wall clock of the last input.
    static inline double LastEventTime = 0;
    static inline int SESSION_TIMEOUT_INTERVAL = 300;
    static inline bool IsNewInstallSession = false;
    static inline std::string _InstallID;
    static inline float levelStartTime = 0;
    static inline int lastPlayedLevelCache = 0;
    static const std::map<std::string, std::string>& AdTypes();
    static inline std::vector<std::shared_ptr<Endpoint>> loggers;
    static inline std::vector<std::string> reservedKeywords;
    static inline std::vector<ABTest> ABTests;
    static inline engine::Ref<BrightloomSettings> settings;
    static inline engine::Ref<Analytics> instance;
    static inline engine::Ref<engine::SceneObject> _abTestPanel;
    static inline Loomkit::Multicast<int, ParameterMapPtr> OnLogLevelStarted;
    static inline Loomkit::Multicast<int, ParameterMapPtr> OnLogLevelSucceeded;
    static inline Loomkit::Multicast<int, ParameterMapPtr> OnLogLevelFailed;
    static constexpr const char* UNKNOWN = "UNKNOWN";

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static void Touch();
    static void InitABTests();
    static void ReportAdvertisingId();
    static ParameterMapPtr WithoutReservedKeys(const ParameterMapPtr& parameters);
    static void LogLevelEnded(StandardEventType type, int levelID, int seconds,
                              ParameterMapPtr parameters);
    static int InstallTimestamp();
    static void ResetStatics();
    friend struct AnalyticsReset;
};

}  // namespace Brightloom
