/*
 * Collects level, ad, session and install events and hands them to the endpoints in loggers.
 * InitAfterSceneLoad creates the component and its endpoint, then sends the start-up events. The
 * Log methods build a parameter map, LogStandardEvent turns the type into a name, and LogEvent
 * queues ProcessEvent, which merges in further parameters and passes the map on. These steps share
 * static state, and Touch must run before the session fields are read. What has to outlast a run,
 * such as the install id and the last level, is kept in DevicePrefs.
 */
#include "framework/analytics/Analytics.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/base/Guid.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Device.h"
#include "framework/analytics/AnalyticsParameters.h"
#include "framework/analytics/AnalyticsReservedFields.h"
#include "framework/analytics/MnAdjust.h"
#include "framework/analytics/ServerAddress.h"
#include "framework/analytics/SnowflakeEndpoint.h"
#include "framework/core/DevicePrefs.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"
#include "framework/core/MnThread.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/plugin/AnalyticsPlugin.h"

namespace Brightloom {

void Analytics::Describe(engine::Fields<Analytics>&) {}

struct AnalyticsReset {
    static void Run() { Analytics::ResetStatics(); }
};
static const bool kAnalyticsReset =
    engine::StaticState::OnReset(engine::ResetStage::Services, &AnalyticsReset::Run);

namespace {

// The session id and the idle clock start when the class is first used.
bool touched = false;
// The settings asset could not be loaded: the defaults stand in, and the
// failure is reported once, by the asset itself.
bool settingsMissing = false;

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const std::string& OrUnknown(const std::string& text) {
    static const std::string unknown = Analytics::UNKNOWN;
    return text.empty() ? unknown : text;
}

LogLevel Level() {
    return Analytics::Settings().LogLevel;
}

// Not finite or below 0: no revenue a network could have paid.
bool IsValidRevenue(const std::string& operation, double revenue) {
    if (std::isfinite(revenue) && revenue >= 0) return true;
    engine::Log::Warning("Analytics:" + operation + ":invalid revenue " + std::to_string(revenue) +
                         ", event skipped");
    return false;
}

PlatformConfig* Platform() {
    return Analytics::Settings().platform;
}

const EventTokenInfo* TokenFor(const std::vector<EventTokenInfo>& list, int count) {
    for (const EventTokenInfo& info : list)
        if (info.count == count) return &info;
    return nullptr;
}

}  // namespace

// touched and SESSION_ID go back together: with touched left true, Touch would draw no new id and
// later events would find an empty one. DevicePrefs is left alone, so the install id comes back
// from storage.
void Analytics::ResetStatics() {
    touched = false;
    settingsMissing = false;
    SESSION_ID.clear();
    LastEventTime = 0;
    SESSION_TIMEOUT_INTERVAL = 300;
    IsNewInstallSession = false;
    _InstallID.clear();
    levelStartTime = 0;
    lastPlayedLevelCache = 0;
    loggers.clear();
    reservedKeywords.clear();
    ABTests.clear();
    settings = nullptr;
    instance = nullptr;
    _abTestPanel = nullptr;
    OnLogLevelStarted.Clear();
    OnLogLevelSucceeded.Clear();
    OnLogLevelFailed.Clear();
}

// Callers run this before they use the session fields. Were LastEventTime still 0,
// StartNewSessionIfNeeded would take the whole Unix time as idle, far above 300 seconds, and open
// a second session.
void Analytics::Touch() {
    if (touched) return;
    touched = true;
    SESSION_ID = engine::Guid::NewString();
    LastEventTime = engine::WallClock::UnixSeconds();
}

const std::map<std::string, std::string>& Analytics::AdTypes() {
    static const std::map<std::string, std::string> types = {
        {"INTERSTITIAL", "INTERSTITIAL"},
        {"INTER", "INTERSTITIAL"},
        {"INTER_REGULAR", "INTERSTITIAL"},
        {"REWARDED", "REWARDED"},
        {"REWARDED_VIDEO", "REWARDED"},
        {"BANNER", "BANNER"},
        {"LEADER", "BANNER"},
        {"CROSSPROMO", "CROSSPROMO"},
        {"APPOPEN", "APPOPEN"},
        {"MREC", "MREC"},
    };
    return types;
}

// Gives the asset or else one shared default object, so callers need no null check. After a failed
// load settingsMissing stops further attempts, until a reset or InitAfterSceneLoad tries again.
BrightloomSettings& Analytics::Settings() {
    if (BrightloomSettings* s = settings.Get()) return *s;
    if (!settingsMissing) {
        // Taken again after the asset was unloaded; missing means defaults.
        settings = BrightloomSettings::ins();
        if (BrightloomSettings* s = settings.Get()) return *s;
        settingsMissing = true;
    }
    static BrightloomSettings defaults;
    return defaults;
}

// Without a server the result is empty, not the bare path, so a caller can tell that there is no
// address.
std::string Analytics::CollectionAddress(const std::string& path) {
    const std::string server = ServerAddress::Resolve(Settings().EventServer);
    return server.empty() ? server : server + path;
}

// ---------------------------------------------------------------- start-up

void Analytics::Register() {
    LoomModules::AddHubHandlers("Analytics");
}

// Settings are loaded before InitABTests reads them, and the endpoints exist before the first
// event, since ProcessEvent reaches just those in the list. A second run finds instance set: it
// refreshes the settings and the cached level but does not repeat the install, session and
// retention events.
engine::Task<void> Analytics::InitAfterSceneLoad(std::any) {
    Touch();
    engine::Log::Message("Analytics:Init");
    settings = BrightloomSettings::ins();
    settingsMissing = !settings;
    lastPlayedLevelCache = DevicePrefs::GetInt("bl_last_played", 0);
    if (!instance) {
        engine::SceneObject& object = engine::SceneObject::Create("BrightloomAnalytics");
        engine::SceneObject::DontDestroyOnLoad(object);
        instance = &object.AddComponent<Analytics>();

        loggers.push_back(std::make_shared<SnowflakeEndpoint>());
        for (auto& logger : loggers) logger->Init();

        if (IsNewInstall()) {
            IsNewInstallSession = true;
            InitABTests();
            LogInstall();
        } else {
            InitABTests();
        }
        LogSessionStart();
        reservedKeywords = AnalyticsReservedFields::All();
        ReportAdvertisingId();
        LogRetention();
    }
    co_await ExtTask::WaitInstant();
}

// Sends the id just when it differs from the stored one, so an unchanged id is not reported at
// each start. A failed call returns before the comparison and leaves the stored id as it was.
void Analytics::ReportAdvertisingId() {
    std::string id;
    try {
        engine::JavaValue value =
            engine::AndroidBridge::Invoke(sdk::AnalyticsPlugin::kClassName, "getAdvertisingID", {});
        // A null answer means the device has no advertising id.
        if (!std::holds_alternative<std::monostate>(value))
            id = engine::AndroidBridge::As<std::string>(value, "getAdvertisingID returned");
    } catch (const std::exception& e) {
        // Without an id the rest of the start-up (retention) still runs.
        engine::Log::Warning(std::string("Analytics:getAdvertisingID:") + e.what());
        return;
    }
    if (id == DevicePrefs::GetString("BL_IDFA", "")) return;
    LogEvent("idfaCollected", ParameterMap::New({{AnalyticsReservedFields::IDFA, id}}));
    DevicePrefs::SetString("BL_IDFA", id);
}

// Reports how the configured tests differ from those stored at the last start. With a and b stored
// and b and c configured, c gets a start event with its group, a gets an end event, b gets
// neither, and the stored list becomes b and c.
void Analytics::InitABTests() {
    ABTests.clear();
    std::vector<std::string> started;
    // Parsing with exceptions off turns malformed text into a discarded value. That is no array,
    // so started stays empty and each configured test counts as new.
    engine::Json parsed =
        engine::Json::parse(DevicePrefs::GetString("started_ab", ""), nullptr, false);
    if (parsed.is_array())
        for (const engine::Json& element : parsed)
            started.push_back(element.is_string() ? element.get<std::string>() : element.dump());

    std::vector<std::string> names;
    for (const ABTestElement& element : Settings().ABTestElements) {
        ABTest test(element);
        if (std::find(started.begin(), started.end(), test.Name) == started.end())
            LogStandardEvent(
                StandardEventType::ABTestStart,
                ParameterMap::New({{AnalyticsReservedFields::AB_NAME, test.Name},
                                   {AnalyticsReservedFields::AB_VARIANT, test.GroupID()}}));
        // The name is copied before the move below, which may leave test.Name empty.
        names.push_back(test.Name);
        ABTests.push_back(std::move(test));
    }
    for (const std::string& name : started)
        if (std::find(names.begin(), names.end(), name) == names.end())
            LogStandardEvent(StandardEventType::ABTestEnd,
                             ParameterMap::New({{AnalyticsReservedFields::AB_NAME, name}}));
    DevicePrefs::SetString("started_ab", engine::Json(names).dump());
}

// ---------------------------------------------------------------- component

void Analytics::Update() {
    if (engine::Input::AnyKeyWentDown() || engine::Input::PointerHeld()) StartNewSessionIfNeeded();
    const float deltaTime = engine::Time::deltaTime;
    for (auto& logger : loggers) logger->Update(deltaTime);
}

// Saves on the way into the background, because Android may kill a paused process without any quit
// call.
void Analytics::OnApplicationPause(bool paused) {
    if (!paused) return;
    for (auto& logger : loggers) logger->SaveEventLog();
}

void Analytics::OnApplicationQuit() {
    for (auto& logger : loggers) logger->SaveEventLog();
}

// ---------------------------------------------------------------- events

void Analytics::LogEvent(const std::string& eventName, ParameterMapPtr parameters) {
    MnThread::ExecuteInThread([eventName, parameters = std::move(parameters)]() mutable {
        ProcessEvent(eventName, std::move(parameters));
    });
}

void Analytics::ProcessEvent(const std::string& eventName, ParameterMapPtr parameters) {
    Touch();
    if (!parameters) parameters = std::make_shared<ParameterMap>();
    // Made now, not when the event was asked for: an event queued before a
    // new session opened carries the new session id.
    AnalyticsParameters::MergeUniqueParameters(*parameters);
    // A copy: an endpoint may log, and logging must not change the list.
    const auto endpoints = loggers;
    for (const auto& logger : endpoints) logger->LogEvent(eventName, parameters);
}

// A type without an entry in the mapping is dropped with no message, so a new type needs its entry
// there first.
void Analytics::LogStandardEvent(StandardEventType type, ParameterMapPtr parameters) {
    const auto& mapping = AnalyticsParameters::standardEventMapping();
    auto it = mapping.find(type);
    if (it == mapping.end()) return;
    LogEvent(it->second, std::move(parameters));
}

// Copies the allowed entries into a new map, so the caller's map stays unchanged and null gives an
// empty one. Callers set the system's own fields after this step; set earlier, they could be
// filtered out as reserved.
ParameterMapPtr Analytics::WithoutReservedKeys(const ParameterMapPtr& parameters) {
    auto filtered = std::make_shared<ParameterMap>();
    if (!parameters) return filtered;
    for (const auto& [key, value] : *parameters)
        if (!isReservedKey(key)) filtered->Set(key, value);
    return filtered;
}

void Analytics::LogLevelStarted(int levelID, ParameterMapPtr parameters) {
    Touch();
    using F = AnalyticsReservedFields;
    // Compared before lastPlayedLevel overwrites the cache; afterwards it would be true for every
    // level.
    const bool replay = levelID == lastPlayedLevelCache;
    lastPlayedLevel(levelID);
    levelStartTime = static_cast<float>(engine::Time::realtimeSinceStartup);

    const int stored = DevicePrefs::GetInt("bl_last_level", 0);
    // From 1000 up the thousands are the level: 12003 counts as 12, while 999 stays 999. With 11
    // stored, 12003 stores 12 and sends the token whose count is 12; a later 12004 is no higher
    // and sends none.
    const int levelNumber = levelID >= 1000 ? levelID / 1000 : levelID;
    if (levelNumber > stored) {
        DevicePrefs::SetInt("bl_last_level", levelNumber);
        if (PlatformConfig* platform = Platform())
            if (const EventTokenInfo* info = TokenFor(platform->LevelAchievedEvents, levelNumber))
                SendAttribution(info->adjustToken);
    }

    ParameterMapPtr map = WithoutReservedKeys(parameters);
    map->Set(F::LEVEL_ID, levelID);
    map->Set(F::REPLAY, replay);
    LogStandardEvent(StandardEventType::LevelStarted, map);
    OnLogLevelStarted(levelID, map);
}

// A duration of 0 means not given, and the time since LogLevelStarted stands in, rounded: a start
// at 100.2 and an end at 145.9 give 46. A type other than LevelSucceeded raises the failed
// listeners.
void Analytics::LogLevelEnded(StandardEventType type, int levelID, int seconds,
                              ParameterMapPtr parameters) {
    Touch();
    using F = AnalyticsReservedFields;
    ParameterMapPtr map = WithoutReservedKeys(parameters);
    map->Set(F::LEVEL_ID, levelID);
    if (seconds == 0)
        seconds = static_cast<int>(std::nearbyint(engine::Time::realtimeSinceStartup -
                                                  static_cast<double>(levelStartTime)));
    map->Set(F::LEVEL_DURATION, seconds);
    LogStandardEvent(type, map);
    if (type == StandardEventType::LevelSucceeded)
        OnLogLevelSucceeded(levelID, map);
    else
        OnLogLevelFailed(levelID, map);
}

void Analytics::LogLevelSucceeded(int levelID, int seconds, ParameterMapPtr parameters) {
    LogLevelEnded(StandardEventType::LevelSucceeded, levelID, seconds, std::move(parameters));
}

void Analytics::LogLevelFailed(int levelID, int seconds, ParameterMapPtr parameters) {
    LogLevelEnded(StandardEventType::LevelFailed, levelID, seconds, std::move(parameters));
}

// The level is the one last given to LogLevelStarted, possibly in an earlier run, as the cache is
// loaded from storage at start-up.
void Analytics::LogProgress(const std::string& progressType, const std::string& unit) {
    using F = AnalyticsReservedFields;
    LogStandardEvent(StandardEventType::Progress,
                     ParameterMap::New({{F::LEVEL_ID, lastPlayedLevel()},
                                        {F::PROGRESS_TYPE, progressType},
                                        {F::PROGRESS_ID, unit}}));
}

void Analytics::LogScreen(const std::string& screenName) {
    LogStandardEvent(StandardEventType::Screen,
                     ParameterMap::New({{AnalyticsReservedFields::SCREEN_NAME, screenName}}));
}

void Analytics::LogButton(const std::string& screenName, const std::string& buttonName) {
    using F = AnalyticsReservedFields;
    LogStandardEvent(StandardEventType::Button, ParameterMap::New({{F::SCREEN_NAME, screenName},
                                                                   {F::BUTTON_NAME, buttonName}}));
}

void Analytics::LogAdWillDisplay(const std::string& adType, const std::string& source,
                                 const std::string& network) {
    using F = AnalyticsReservedFields;
    LogStandardEvent(StandardEventType::AdStarting,
                     ParameterMap::New({{F::AD_TYPE, StandardType(adType)},
                                        {F::AD_SOURCE, OrUnknown(source)},
                                        {F::AD_NETWORK, OrUnknown(network)},
                                        {F::LEVEL_ID, lastPlayedLevel()}}));
}

// An invalid revenue drops the whole event instead of sending it with 0; LogAdRevenue does the
// same.
void Analytics::LogAdStarted(const std::string& adType, const std::string& source,
                             const std::string& network, double revenue) {
    using F = AnalyticsReservedFields;
    if (!IsValidRevenue("LogAdStarted", revenue)) return;
    LogStandardEvent(StandardEventType::AdStarted,
                     ParameterMap::New({{F::AD_TYPE, StandardType(adType)},
                                        {F::AD_SOURCE, OrUnknown(source)},
                                        {F::AD_NETWORK, OrUnknown(network)},
                                        {F::AD_REVENUE, revenue},
                                        {F::LEVEL_ID, lastPlayedLevel()}}));
}

// Goes out as AdCompleted, and without a network or a revenue.
void Analytics::LogAdDisplayed(const std::string& adType, const std::string& source) {
    using F = AnalyticsReservedFields;
    LogStandardEvent(StandardEventType::AdCompleted,
                     ParameterMap::New({{F::AD_TYPE, StandardType(adType)},
                                        {F::AD_SOURCE, OrUnknown(source)},
                                        {F::LEVEL_ID, lastPlayedLevel()}}));
}

void Analytics::LogAdRevenue(const std::string& adType, const std::string& adUnit,
                             const std::string& network, double revenue) {
    using F = AnalyticsReservedFields;
    if (!IsValidRevenue("LogAdRevenue", revenue)) return;
    LogStandardEvent(StandardEventType::AdRevenue,
                     ParameterMap::New({{F::AD_TYPE, StandardType(adType)},
                                        {F::AD_UNIT, OrUnknown(adUnit)},
                                        {F::AD_NETWORK, OrUnknown(network)},
                                        {F::AD_REVENUE, revenue},
                                        {F::LEVEL_ID, lastPlayedLevel()}}));
}

void Analytics::LogSessionStart() {
    LogStandardEvent(StandardEventType::SessionStart);
}

void Analytics::LogInstall() {
    using F = AnalyticsReservedFields;
    using engine::Device;
    LogStandardEvent(StandardEventType::Install,
                     ParameterMap::New({{F::INSTALLER, Device::InstallerName()},
                                        {F::DEVICE_MODEL, Device::DeviceModel()},
                                        {F::OPERATING_SYSTEM_VERSION, Device::OperatingSystem()},
                                        {F::GRAPHICS_MEMORY, Device::GraphicsMemorySize()},
                                        {F::CPU_FREQUENCY, Device::ProcessorFrequency()},
                                        {F::BATTERY_LEVEL, Device::BatteryLevel()}}));
}

// bl_last_cohort holds the highest day reported, so each day goes out at most once. After day 1, a
// start on day 3 sends 3; a second start that day sends nothing, nor does one on day 5.
void Analytics::LogRetention() {
    const int day = getCohortDate();
    if (day != 1 && day != 3 && day != 7 && day != 14) return;
    if (DevicePrefs::GetInt("bl_last_cohort", 0) >= day) return;
    DevicePrefs::SetInt("bl_last_cohort", day);
    if (PlatformConfig* platform = Platform())
        if (const EventTokenInfo* info = TokenFor(platform->RetentionEvents, day))
            SendAttribution(info->adjustToken);
    LogStandardEvent(StandardEventType::Retention,
                     ParameterMap::New({{AnalyticsReservedFields::RETENTION_DAY, day}}));
}

// Idle time must exceed the limit: at 300 seconds the session goes on, at 301 a new one opens. The
// id changes before LogSessionStart, so that event belongs to the new session. Logging an event
// does not move LastEventTime.
void Analytics::StartNewSessionIfNeeded() {
    Touch();
    const double now = engine::WallClock::UnixSeconds();
    if (now - LastEventTime > SESSION_TIMEOUT_INTERVAL) {
        SESSION_ID = engine::Guid::NewString();
        LogSessionStart();
    }
    LastEventTime = now;
}

void Analytics::SendAttribution(const std::string& adjustToken) {
    MnAdjust::LogEvent(adjustToken);
}

// ---------------------------------------------------------------- state

const std::string& Analytics::InstallID() {
    if (_InstallID.empty()) {
        _InstallID = DevicePrefs::GetString("INSTALL_ID", "");
        if (_InstallID.empty()) {
            _InstallID = engine::Guid::NewString();
            DevicePrefs::SetString("INSTALL_ID", _InstallID);
        }
    }
    return _InstallID;
}

const std::string& Analytics::SessionId() {
    Touch();
    return SESSION_ID;
}

// Asking uses the answer up: the first call stores the mark and returns true, later ones return
// false while the mark is stored. A second caller would miss the new install.
bool Analytics::IsNewInstall() {
    if (DevicePrefs::GetInt("INSTALL_LOGGED", 0) == 1) return false;
    DevicePrefs::SetInt("INSTALL_LOGGED", 1);
    return true;
}

// If the device clock is set back, the difference turns negative and is reported as 0.
int Analytics::LastInteraction() {
    Touch();
    const double idle = std::max(0.0, engine::WallClock::UnixSeconds() - LastEventTime);
    return static_cast<int>(std::nearbyint(idle));
}

int Analytics::lastPlayedLevel() {
    return lastPlayedLevelCache;
}

void Analytics::lastPlayedLevel(int levelID) {
    lastPlayedLevelCache = levelID;
    DevicePrefs::SetInt("bl_last_played", levelID);
}

// The first call fixes the install time, with -1 standing for not stored yet. getInstallDate and
// getCohortDate both count from it, so whichever is called first may set it.
int Analytics::InstallTimestamp() {
    int timestamp = DevicePrefs::GetInt("bl_install_timestamp", -1);
    if (timestamp < 0) {
        // Kept as a 32-bit count of seconds: stored installs hold that form.
        timestamp = static_cast<int>(engine::WallClock::UnixTime());
        DevicePrefs::SetInt("bl_install_timestamp", timestamp);
    }
    return timestamp;
}

engine::LocalDateTime Analytics::getInstallDate() {
    return engine::WallClock::ToLocal(InstallTimestamp());
}

int Analytics::getCohortDate() {
    return engine::WallClock::LocalDaysSince(InstallTimestamp());
}

// Besides answering, this logs an error for a reserved key if the log level allows it. The search
// for ab_ is tied to position 0, so ab_color is reserved and tab_color is not.
bool Analytics::isReservedKey(const std::string& key) {
    const char* suffix = nullptr;
    if (std::find(reservedKeywords.begin(), reservedKeywords.end(), key) != reservedKeywords.end())
        suffix = ", RESERVED FOR SYSTEM USAGE";
    else if (key.rfind("ab_", 0) == 0)
        suffix = ", RESERVED FOR AB TESTS";
    else
        return false;
    if (Level() <= LogLevel::ERROR) engine::Log::Error("PROHIBITED ANALYTICS KEY: " + key + suffix);
    return true;
}

// The table's keys are in upper case, so leader is raised to LEADER and reported as BANNER. A type
// not in the table is logged as an error and passed on in upper case; its event still goes out.
std::string Analytics::StandardType(const std::string& adType) {
    const std::string upper = Upper(adType.empty() ? std::string(UNKNOWN) : adType);
    auto it = AdTypes().find(upper);
    if (it != AdTypes().end()) return it->second;
    engine::Log::Error("Brightloom:AdTypeNotFound:" + upper);
    return upper;
}

std::string Analytics::GetMaxVariable(const std::string& key, const std::string& defaultValue) {
    return sdk::MediationSdk::GetVariable(key, defaultValue);
}

// ---------------------------------------------------------------- A/B tests

namespace {
// The pointer leads into ABTests and holds until the list changes, as when InitABTests clears and
// refills it.
ABTest* FindTest(const std::string& name) {
    for (ABTest& test : Analytics::ABTests)
        if (test.Name == name) return &test;
    if (Level() <= LogLevel::ERROR) engine::Log::Error("AB Test not found: " + name);
    return nullptr;
}
}  // namespace

// -1 means that no such test exists; 0 is a real answer, given when the device is outside the
// test's share.
int Analytics::GetGroupForABTest(const std::string& abTestName) {
    ABTest* test = FindTest(abTestName);
    return test ? test->GroupID() : -1;
}

void Analytics::OverrideGroupForABTest(const std::string& abTestName, int groupID) {
    if (ABTest* test = FindTest(abTestName)) test->CustomGroupID(groupID);
}

// -2 is below every group, so GroupID goes back to the random number. That number was kept all
// along, and the device returns to the group it had before the override.
void Analytics::ClearOverrideGroupForABTest(const std::string& abTestName) {
    if (ABTest* test = FindTest(abTestName)) test->CustomGroupID(-2);
}

std::vector<ABTest>& Analytics::GetABTests() {
    return ABTests;
}

// The ab_ prefix is the one isReservedKey refuses in callers' parameters, so the group of a test
// named color owns the key ab_color. Reading a group may draw and store the test's random number.
ParameterMapPtr Analytics::GetABTestParameters() {
    auto map = std::make_shared<ParameterMap>();
    for (ABTest& test : ABTests) map->Set("ab_" + test.Name, test.GroupID());
    return map;
}

// Does nothing while a panel is open. The panel survives scene loads, so it stays until
// HideABTestPanel destroys it.
void Analytics::ShowABTestPanel() {
    if (_abTestPanel) return;
    auto* prefab = engine::Resources::Load<engine::Template>("Brightloom/ABTestCanvas");
    if (!prefab) {
        engine::Log::Error("Analytics:ShowABTestPanel:Brightloom/ABTestCanvas:missing");
        return;
    }
    engine::SceneObject& panel = engine::Instantiate(*prefab);
    engine::SceneObject::DontDestroyOnLoad(panel);
    _abTestPanel = &panel;
}

void Analytics::HideABTestPanel() {
    if (engine::SceneObject* panel = _abTestPanel.Get()) engine::Destroy(*panel);
    _abTestPanel = nullptr;
}

}  // namespace Brightloom
