/*
 * Builds and drives the headless run that the ad tests share. The constructor prepares everything
 * the boot will read, namely the scenario, the startup hooks and the attached framework, and only
 * then boots, unless the options leave that to the test. Booting also subscribes a recorder to the
 * ad events, and these recorders fill one shared list in the order the events are raised. The
 * stepping methods move time forward, while the query methods read that list, the journal files or
 * the log afresh on each call, so their answers hold only for the moment of asking.
 */
#include "AdsFixture.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/AudioListener.h"
#include "engine/base/Time.h"
#include "engine/runtime/Engine.h"
#include "framework/advert/MnAdvert.h"
#include "framework/core/BrightloomSettings.h"
#include "framework/core/DevicePrefs.h"
#include "framework/core/LoomApp.h"
#include "framework/core/MnEvents.h"
#include "sdk/core/Journal.h"
#include "sdk/core/Scenario.h"

using namespace Brightloom;

namespace adstest {

engine::HarnessOptions NoBoot() {
    engine::HarnessOptions o;
    o.boot = false;
    return o;
}

namespace {

// The listener keeps a reference to the list, which must therefore outlive the subscription, but
// its own copy of the name.
void Record(std::vector<std::string>& out, Loomkit::Multicast<>& event, std::string name) {
    event.Add([&out, name] { out.push_back(name); });
}

// The value becomes part of the text, so a raised true reads "OnClose_Rewarded(true)" and tests
// can compare event and result at once.
void Record(std::vector<std::string>& out, Loomkit::Multicast<bool>& event, std::string name) {
    event.Add([&out, name](bool v) { out.push_back(name + (v ? "(true)" : "(false)")); });
}

}  // namespace

// The harness is created unbooted because the scenario and the startup hooks have to be in place
// before the boot runs them.
AdsRun::AdsRun(AdsRunOptions options)
    : h(NoBoot()), hooks_(std::make_shared<std::vector<std::string>>()), options_(options) {
    sdk::Scenario::LoadText(options_.scenario, "scenario.json");
    if (!options_.initNetwork.empty()) {
        // The shipped settings with another network, once the resources are
        // reachable and before any module reads them.
        engine::Engine::AddStartupHook(
            engine::StartupPoint::SubsystemRegistration,
            [network = options_.initNetwork] { BrightloomSettings::ins()->initNetwork = network; });
    }
    // Only the asked flag is stored. The two consents are not written and so keep their default,
    // which is given.
    if (options_.consentAnswered) {
        engine::Engine::AddStartupHook(engine::StartupPoint::SubsystemRegistration,
                                       [] { DevicePrefs::SetInt("ConsentAsked", 1); });
    }
    LoomApp::AttachToEngine();
    if (options_.boot) Boot();
}

AdsRun::~AdsRun() = default;

void AdsRun::Boot() {
    h.Boot();
    // The recorders are added after the harness has booted, so events raised during the boot
    // itself do not appear in the list.
    auto& out = *hooks_;
    using E = MnEvents;
    Record(out, E::OnReady_Interstitial, "OnReady_Interstitial");
    Record(out, E::OnStart_Interstitial, "OnStart_Interstitial");
    Record(out, E::OnClick_Interstitial, "OnClick_Interstitial");
    Record(out, E::OnClose_Interstitial, "OnClose_Interstitial");
    Record(out, E::OnReady_Rewarded, "OnReady_Rewarded");
    Record(out, E::OnStart_Rewarded, "OnStart_Rewarded");
    Record(out, E::OnClick_Rewarded, "OnClick_Rewarded");
    Record(out, E::OnClose_Rewarded, "OnClose_Rewarded");
    Record(out, E::OnResult_Rewarded, "OnResult_Rewarded");
    Record(out, E::OnReady_AppOpen, "OnReady_AppOpen");
    Record(out, E::OnStart_AppOpen, "OnStart_AppOpen");
    Record(out, E::OnClick_AppOpen, "OnClick_AppOpen");
    Record(out, E::OnClose_AppOpen, "OnClose_AppOpen");
    Record(out, E::OnVisible_Banner, "OnVisible_Banner");
    Record(out, E::OnClick_Banner, "OnClick_Banner");
    Record(out, E::OnVisible_MRec, "OnVisible_MRec");
    Record(out, E::OnClick_MRec, "OnClick_MRec");
}

bool AdsRun::StepUntil(const std::function<bool()>& done, double seconds) {
    // Unscaled time is used because a shown ad pauses the game, and a limit in scaled time might
    // then not be reached. The condition is tested before the clock, so one that already holds
    // costs no frame.
    const double end = engine::Time::unscaledTime + seconds;
    while (!done()) {
        if (engine::Time::unscaledTime >= end) return false;
        h.Step();
    }
    return true;
}

void AdsRun::WaitForAds() {
    // The result is dropped: after 10 s without a network the test simply goes on, and its own
    // checks have to notice.
    StepUntil([] { return MnAdvert::initComplete; }, 10);
}

std::vector<std::string> AdsRun::HooksNamed(const std::string& part) const {
    std::vector<std::string> out;
    for (auto& hook : *hooks_)
        if (hook.find(part) != std::string::npos) out.push_back(hook);
    return out;
}

std::vector<std::string> AdsRun::Journal(const std::string& sdkName) const {
    std::vector<std::string> calls;
    // The journal holds one JSON object per line. A file that cannot be opened yields an empty
    // list, not an error.
    std::ifstream in(sdk::Journal::PathOf(sdkName));
    for (std::string line; std::getline(in, line);)
        calls.push_back(nlohmann::json::parse(line)["call"].get<std::string>());
    return calls;
}

std::vector<std::string> AdsRun::JournalNamed(const std::string& sdkName,
                                              const std::string& part) const {
    std::vector<std::string> out;
    for (auto& call : Journal(sdkName))
        if (call.find(part) != std::string::npos) out.push_back(call);
    return out;
}

std::vector<std::string> AdsRun::AnalyticsEvents(const std::string& prefix) const {
    std::vector<std::string> out;
    std::ifstream in(sdk::Journal::PathOf("plugin"));
    for (std::string line; std::getline(in, line);) {
        auto entry = nlohmann::json::parse(line);
        if (entry["call"] != "addSnowflakeEvent") continue;
        const std::string type = entry["args"]["event"].value("type", "");
        // Matches only at the start of the type, so "ad" takes "ad_started" and "admanager_setup"
        // alike, and an empty prefix takes every event.
        if (type.rfind(prefix, 0) == 0) out.push_back(type);
    }
    return out;
}

std::vector<std::string> AdsRun::Logged(const std::string& part) const {
    std::vector<std::string> out;
    // The cast is needed because the log is reached through a non-const member of the harness; the
    // entries are only read.
    for (auto& e : const_cast<engine::Harness&>(h).Logs().Entries())
        if (e.text.find(part) != std::string::npos) out.push_back(e.text);
    return out;
}

bool AdsRun::GameRunning() const {
    // Compares with exactly 1, so a test that sets another volume itself cannot use this to see
    // whether the game resumed.
    return engine::Time::timeScale == 1 && engine::AudioListener::volume == 1;
}

}  // namespace adstest
