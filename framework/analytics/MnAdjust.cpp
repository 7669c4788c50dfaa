/*
 * Runs the attribution SDK behind the player's consent. The hub's start-up step creates a
 * persistent holder object, configures and starts the SDK, then subscribes to the consent panel;
 * both consent signals end in the same recomputation of the offline state. Attribution results and
 * outgoing event tokens pass through MnThread, so the SDK's callback thread touches neither
 * analytics nor the subscribers of OnAdjustAttributionChanged.
 */
#include "framework/analytics/MnAdjust.h"

#include "engine/base/Build.h"
#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/SceneObject.h"
#include "framework/advert/DataPermissionPanel.h"
#include "framework/analytics/Analytics.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"
#include "framework/core/MnThread.h"
#include "sdk/attribution/AttributionSdk.h"

namespace Brightloom {

using Advert::DataPermissionPanel;

// ResetStatics is private; this friend gives the reset registration a plain function it can point
// to.
struct MnAdjustReset {
    static void Run() { MnAdjust::ResetStatics(); }
};
static const bool kMnAdjustResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, &MnAdjustReset::Run);

namespace {

const char* kObjectName = "MnAdjust";

// The record as the SDK's text form shows it.
std::string RecordText(const sdk::AttributionRecord& r) {
    return "tt:" + r.trackerToken + " tn:" + r.trackerName + " net:" + r.network +
           " cam:" + r.campaign + " adg:" + r.adgroup + " cre:" + r.creative +
           " cl:" + r.clickLabel + " adid:" + r.adid;
}

}  // namespace

void MnAdjust::Register() {
    LoomModules::AddHubHandlers("MnAdjust");
}

engine::Task<void> MnAdjust::InitAfterSceneLoad(std::any) {
    if (hasInit) co_return;
    // Set before the first suspension, so a second call returns at once and cannot subscribe the
    // consent handlers twice.
    hasInit = true;
    // The flag cannot tell whether a holder is already in the scene, because ResetStatics clears
    // it. In that case the SDK is not started again, but the consent subscriptions below are still
    // made.
    if (engine::SceneObject::Find(kObjectName)) {
        engine::Log::Warning("MnAdjust:Init:the scene already holds the attribution SDK");
    } else {
        engine::Log::Message("MnAdjust:Init:Started");
        engine::SceneObject& holder = engine::SceneObject::Create(kObjectName);
        engine::SceneObject::DontDestroyOnLoad(holder);

        sdk::AttributionConfig config;
        BrightloomSettings* settings = BrightloomSettings::ins();
        // Without settings or a platform entry, appToken keeps its default and the start still
        // goes ahead.
        if (settings && settings->platform) config.appToken = settings->platform->AdjustToken;
        config.environment = engine::Build::isDebugBuild
                                 ? sdk::AttributionConfig::Environment::Sandbox
                                 : sdk::AttributionConfig::Environment::Production;
        config.allowSuppressLogLevel = true;
        config.sendInBackground = true;
        config.attributionChanged = &MnAdjust::AttributionChanged;
        config.logLevel = engine::Build::isDebugBuild ? sdk::AttributionConfig::LogLevel::Verbose
                                                      : sdk::AttributionConfig::LogLevel::Warn;
        // Offline before the start, so nothing leaves before the consent
        // state is known.
        sdk::AttributionSdk::SetOfflineMode(ShouldBeOffline());
        sdk::AttributionSdk::Start(std::move(config));
        engine::Log::Message("MnAdjust:Init:Completed");
    }
    DataPermissionPanel::OnConsentScreenVisibilityChanged.Add(
        &MnAdjust::OnConsentScreenVisibilityChanged);
    DataPermissionPanel::OnConsentStateChanged.Add([] { ApplyOfflineMode(); });
    // Passing false means "screen closed", so the current consent is applied now. The branch that
    // found an existing holder has not set the offline mode until this point.
    OnConsentScreenVisibilityChanged(false);
    co_await ExtTask::WaitInstant();
}

bool MnAdjust::ShouldBeOffline() {
    // Both answers must be true to go online: asked but refused gives !(true && false), which is
    // offline.
    return !(DataPermissionPanel::Consent_Asked() && DataPermissionPanel::Consent_Analytics());
}

void MnAdjust::OnConsentScreenVisibilityChanged(bool visible) {
    if (visible) return;
    ApplyOfflineMode();
}

void MnAdjust::ApplyOfflineMode() {
    const bool offline = ShouldBeOffline();
    engine::Log::Message(std::string("MnAdjust:setOfflineMode:") + (offline ? "True" : "False"));
    sdk::AttributionSdk::SetOfflineMode(offline);
}

void MnAdjust::AttributionChanged(const sdk::AttributionRecord& attribution) {
    // The record is captured by value because the lambda runs after this callback may have
    // returned and its reference ended.
    MnThread::ExecuteInThread([attribution] {
        engine::Log::Message("MnAdjust:AttributionChanged:" + RecordText(attribution));
        auto parameters = ParameterMap::New();
        const std::pair<const char*, const std::string*> fields[] = {
            {"adid", &attribution.adid},
            {"network", &attribution.network},
            {"adgroup", &attribution.adgroup},
            {"campaign", &attribution.campaign},
            {"creative", &attribution.creative},
            {"clickLabel", &attribution.clickLabel},
            {"trackerName", &attribution.trackerName},
            {"trackerToken", &attribution.trackerToken},
        };
        // Empty fields are left out rather than sent as empty text; the array's order becomes the
        // key order of the event.
        for (const auto& [key, value] : fields)
            if (!value->empty()) parameters->Set(key, *value);
        Analytics::LogStandardEvent(StandardEventType::Attribution, parameters);
        OnAdjustAttributionChanged(attribution);
    });
}

void MnAdjust::LogEvent(const std::string& token) {
    if (token.empty()) return;
    MnThread::ExecuteInThread([token] { sdk::AttributionSdk::TrackEvent(token); });
}

void MnAdjust::ResetStatics() {
    hasInit = false;
    OnAdjustAttributionChanged.Clear();
}

}  // namespace Brightloom
