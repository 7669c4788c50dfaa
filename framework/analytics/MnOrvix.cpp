/*
 * Connects the publisher's analytics SDK to the game's level events. Register subscribes to the
 * SDK's signals, which hop to the main thread; the first initialisation report attaches the three
 * level forwarders and the settings event. From then on each level event has its parameters
 * flattened to text and is passed to the matching SDK call.
 */
#include "framework/analytics/MnOrvix.h"

#include <variant>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "framework/analytics/Analytics.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomApp.h"
#include "framework/core/MnThread.h"
#include "sdk/publisher/PublisherAnalytics.h"

namespace Brightloom {

struct MnOrvixReset {
    static void Run() { MnOrvix::ResetStatics(); }
};
static const bool kMnOrvixResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, &MnOrvixReset::Run);

namespace {

// Every value as text: strings as they are, everything else in its JSON form.
sdk::PublisherAnalytics::Parameters AsText(const ParameterMapPtr& parameters) {
    sdk::PublisherAnalytics::Parameters text;
    // A null handle means no parameters, so the SDK receives an empty set.
    if (!parameters) return text;
    for (const auto& [key, value] : *parameters) {
        if (const auto* s = std::get_if<std::string>(&value.Get())) {
            text[key] = *s;
        } else if (const auto* b = std::get_if<bool>(&value.Get())) {
            // Handled before the JSON branch, which would write a bool as "true" instead of
            // "True".
            text[key] = *b ? "True" : "False";
        } else if (auto json = value.ToJson()) {
            // dump() would put quotes around a string, so enumeration names and string nodes are
            // taken out directly. Numbers use their JSON text: a decimal "12.50" arrives as
            // "12.5".
            text[key] = json->is_string() ? json->get<std::string>() : json->dump();
        } else {
            // Null and non-finite numbers have no JSON form; the key is kept with empty text.
            text[key] = "";
        }
    }
    return text;
}

}  // namespace

void MnOrvix::Register() {
    if (subscribed) return;
    subscribed = true;
    // Subscribe, then look: a report that lands in between reaches the
    // handler, and one that came before is seen by the check.
    sdk::PublisherAnalytics::onInitialized.Connect(
        [] { MnThread::ExecuteInThread(&MnOrvix::OnInitialized); });
    sdk::PublisherAnalytics::onRemoteConfigLoaded.Connect(
        [] { MnThread::ExecuteInThread(&MnOrvix::OnRemoteConfigLoaded); });
    if (sdk::PublisherAnalytics::IsInitialized())
        MnThread::ExecuteInThread(&MnOrvix::OnInitialized);
}

void MnOrvix::OnInitialized() {
    // Both the signal and the check in Register can queue this call. Without the guard the
    // forwarders would be added twice and each level reported twice.
    if (forwarding) return;
    forwarding = true;
    engine::Log::Message("MnOrvix:onInitialized");
    Analytics::OnLogLevelStarted.Add(&MnOrvix::LevelStarted);
    Analytics::OnLogLevelSucceeded.Add(&MnOrvix::LevelSucceeded);
    Analytics::OnLogLevelFailed.Add(&MnOrvix::LevelFailed);
    LoomApp::AppEvent.Register(true, &MnOrvix::ShowOrvixSettings, "ShowOrvixSettings", 0, false);
}

void MnOrvix::OnRemoteConfigLoaded() {
    engine::Log::Message("MnOrvix:onRemoteConfigLoaded");
}

void MnOrvix::LevelStarted(int levelId, ParameterMapPtr parameters) {
    sdk::PublisherAnalytics::LevelStarted(levelId, AsText(parameters));
}

void MnOrvix::LevelSucceeded(int levelId, ParameterMapPtr parameters) {
    sdk::PublisherAnalytics::LevelCompleted(levelId, AsText(parameters));
}

void MnOrvix::LevelFailed(int levelId, ParameterMapPtr parameters) {
    sdk::PublisherAnalytics::LevelFailed(levelId, AsText(parameters));
}

engine::Task<void> MnOrvix::ShowOrvixSettings(std::any) {
    sdk::PublisherAnalytics::ShowSettings();
    co_await ExtTask::WaitInstant();
}

// With both flags cleared, the next Register subscribes again and the next initialisation report
// attaches the forwarders again.
void MnOrvix::ResetStatics() {
    subscribed = false;
    forwarding = false;
}

}  // namespace Brightloom
