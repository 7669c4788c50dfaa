/*
 * Keeps a template map of standard fields and stamps it onto events, renewing four of the values
 * each time. InitAfterSceneLoad decides which keys the template holds; MergeUniqueParameters walks
 * it to write into a caller's event, while CreateUniqueParameters copies it into a new map. The
 * initialiser has to run first, since a merge over the empty template adds nothing. ResetStatics,
 * hooked to the engine's static reset, returns the class to that empty state.
 */
#include "framework/analytics/AnalyticsParameters.h"

#include <cmath>

#include "engine/base/Guid.h"
#include "engine/base/StaticState.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/WallClock.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/AnalyticsReservedFields.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"

namespace Brightloom {

struct AnalyticsParametersReset {
    static void Run() { AnalyticsParameters::ResetStatics(); }
};
// The constant exists so that its initialiser makes this call; the friend struct gives the
// callback its way to the private ResetStatics.
static const bool kAnalyticsParametersReset =
    engine::StaticState::OnReset(engine::ResetStage::Services, &AnalyticsParametersReset::Run);

void AnalyticsParameters::ResetStatics() {
    defaultParameters = ParameterMap();
    androidVersion = -1;
}

const std::map<StandardEventType, std::string>& AnalyticsParameters::standardEventMapping() {
    using T = StandardEventType;
    static const std::map<StandardEventType, std::string> mapping = {
        {T::Install, "install"},
        {T::SessionStart, "session_start"},
        {T::Screen, "screen"},
        {T::Button, "button"},
        {T::AdStarting, "ad_starting"},
        {T::AdStarted, "ad_started"},
        {T::AdCompleted, "ad_displayed"},
        {T::AdRevenue, "ad_revenue"},
        {T::LevelStarted, "level_start"},
        {T::LevelSucceeded, "level_success"},
        {T::LevelFailed, "level_failed"},
        {T::Progress, "progress"},
        {T::Attribution, "attribution_adjust"},
        {T::Retention, "retention"},
        {T::Log, "log"},
        {T::ABTestStart, "ab_start"},
        {T::ABTestEnd, "ab_end"},
    };
    return mapping;
}

void AnalyticsParameters::Register() {
    LoomModules::AddHubHandlers("AnalyticsParameters");
}

engine::Task<void> AnalyticsParameters::InitAfterSceneLoad(std::any) {
    using F = AnalyticsReservedFields;
    defaultParameters = ParameterMap();
    // Each endpoint writes its own API version over "api".
    defaultParameters.Set(F::API_VERSION, 1);
    // This value and the next three are only placeholders for events, but their keys must be set:
    // MergeUniqueParameters renews just the keys it finds in this map.
    defaultParameters.Set(F::EVENT_ID, NewEventId());
    defaultParameters.Set(F::TIME, EpochMilliseconds());
    defaultParameters.Set(F::SESSION_ID, Analytics::SessionId());
    defaultParameters.Set(F::LAST_INTERACTION, Analytics::LastInteraction());
    defaultParameters.Set(F::APP_IDENTIFIER, engine::Application::Identifier());
    defaultParameters.Set(F::APP_VERSION, engine::Application::Version());
    defaultParameters.Set(F::UDID, engine::Device::DeviceUniqueIdentifier());
    // The first read of the install id creates and stores it.
    defaultParameters.Set(F::INSTALL_ID, Analytics::InstallID());
    defaultParameters.Set(F::OPERATING_SYSTEM, "android");
    defaultParameters.Set(F::OS_VERSION, GetAndroidVersion());
    return ExtTask::WaitInstant();
}

ParameterMapPtr AnalyticsParameters::CreateUniqueParameters() {
    using F = AnalyticsReservedFields;
    auto map = std::make_shared<ParameterMap>(defaultParameters);
    map->Set(F::EVENT_ID, NewEventId());
    map->Set(F::TIME, EpochMilliseconds());
    map->Set(F::SESSION_ID, Analytics::SessionId());
    map->Set(F::LAST_INTERACTION, Analytics::LastInteraction());
    return map;
}

void AnalyticsParameters::MergeUniqueParameters(ParameterMap& event) {
    using F = AnalyticsReservedFields;
    // The template wins over the caller: an "os" value already in the event becomes "android",
    // while a key the template lacks, such as "level_id", stays untouched.
    for (const auto& [key, value] : defaultParameters) {
        if (key == F::EVENT_ID)
            event.Set(key, NewEventId());
        else if (key == F::TIME)
            event.Set(key, EpochMilliseconds());
        else if (key == F::SESSION_ID)
            event.Set(key, Analytics::SessionId());
        else if (key == F::LAST_INTERACTION)
            event.Set(key, Analytics::LastInteraction());
        else
            event.Set(key, value);
    }
}

int AnalyticsParameters::GetAndroidVersion() {
    if (engine::Application::IsEditor()) return androidVersion;
    // -1 means not read yet, so the Java bridge is crossed once and later calls return the cached
    // level.
    if (androidVersion == -1)
        androidVersion =
            engine::AndroidBridge::GetStaticInt(engine::AndroidBridge::kBuildVersion, "SDK_INT");
    return androidVersion;
}

std::string AnalyticsParameters::NewEventId() {
    const std::string hex = engine::Guid::NewString();
    std::string id(36, '-');
    // 8-4-4-4-12: the hyphens stay where the string was filled with them.
    size_t from = 0;
    // The targets step over the hyphens while `from` runs through the digits without gaps: pieces
    // start at 0, 8, 12, 16 and 20 and use up 32 characters. The source must therefore be plain
    // hex with no hyphens of its own.
    for (size_t to : {0, 9, 14, 19, 24}) {
        const size_t length = to == 0 ? 8 : to == 24 ? 12 : 4;
        id.replace(to, length, hex, from, length);
        from += length;
    }
    return id;
}

int64_t AnalyticsParameters::EpochMilliseconds() {
    // Scaling comes before the floor so that milliseconds survive: 12.3456 s becomes 12345.6 and
    // then 12345.
    return static_cast<int64_t>(std::floor(engine::WallClock::UnixSeconds() * 1000.0));
}

}  // namespace Brightloom
