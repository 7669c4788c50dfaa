// The attribution and publisher bridges on a booted framework: the
// attribution SDK's offline switch following the consent, attribution
// results as analytics events, events by token, and the publisher SDK's
// level reports however its initialisation is timed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "AnalyticsFixture.h"
#include "engine/harness/Harness.h"
#include "framework/advert/DataPermissionPanel.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/MnAdjust.h"
#include "framework/analytics/MnOrvix.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomApp.h"
#include "framework/core/MnThread.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/core/Journal.h"
#include "sdk/core/Worker.h"
#include "sdk/publisher/PublisherAnalytics.h"

using namespace Brightloom;
using Advert::DataPermissionPanel;
using analyticstest::Boot;
using testing::ElementsAre;

namespace {

size_t Count(engine::Harness& h, const std::string& line) {
    size_t n = 0;
    for (const auto& e : h.Logs().Entries())
        if (e.text == line) ++n;
    return n;
}

// The framework with the game's own assets, the consent screen among them.
std::unique_ptr<engine::Harness> BootWithGameAssets() {
    engine::HarnessOptions options;
    options.boot = false;
    auto h = std::make_unique<engine::Harness>(options);
    LoomApp::AttachToEngine();
    h->Boot();
    h->Step(3);
    return h;
}

TEST(MnAdjust, StaysOfflineUntilAskedAndAnalyticsConsentGiven) {
    auto h = BootWithGameAssets();
    EXPECT_TRUE(sdk::AttributionSdk::IsStarted());
    EXPECT_TRUE(h->Logs().Contains("MnAdjust:setOfflineMode:True"));
    EXPECT_TRUE(sdk::AttributionSdk::IsOffline());
    MnAdjust::LogEvent("tok1");
    h->Step();
    EXPECT_TRUE(sdk::AttributionSdk::Sent().empty()) << "held while offline";

    // The consent screen (opened by the ad layer or by hand) closes with
    // both consents: the SDK goes online and sends what it held.
    DataPermissionPanel::TryShowConsentScreen(false, 0);
    h->Step();
    ASSERT_TRUE(h->Click("DataCanvas/Panel/Window/Page1/Accept"));
    h->Step();
    EXPECT_TRUE(h->Logs().Contains("MnAdjust:setOfflineMode:False"));
    EXPECT_FALSE(sdk::AttributionSdk::IsOffline());
    EXPECT_THAT(sdk::AttributionSdk::Sent(), ElementsAre("tok1"));

    // Withdrawn outside the screen (debug options): offline again at once,
    // although the screen that now opens has not closed yet.
    DataPermissionPanel::Consent_Analytics(false);
    EXPECT_TRUE(DataPermissionPanel::IsPanelActive());
    EXPECT_TRUE(sdk::AttributionSdk::IsOffline());
    MnAdjust::LogEvent("tok2");
    h->Step();
    EXPECT_THAT(sdk::AttributionSdk::Sent(), ElementsAre("tok1"));

    // Consent rules that do not apply read as consent.
    DataPermissionPanel::Consent_Apply(false);
    EXPECT_FALSE(sdk::AttributionSdk::IsOffline());
    EXPECT_THAT(sdk::AttributionSdk::Sent(), ElementsAre("tok1", "tok2"));
}

TEST(MnAdjust, EventsByTokenGoOutTheNextFrameAndAnEmptyTokenSendsNothing) {
    auto h = Boot();
    h->Step(3);
    DataPermissionPanel::Consent_Apply(false);
    MnAdjust::LogEvent("");
    MnAdjust::LogEvent("a");
    MnAdjust::LogEvent("b");
    std::thread([] { MnAdjust::LogEvent("c"); }).join();
    EXPECT_TRUE(sdk::AttributionSdk::Sent().empty());
    h->Step();
    // In call order from one thread; the main-thread queue keeps no order
    // between threads.
    auto sent = sdk::AttributionSdk::Sent();
    ASSERT_EQ(sent.size(), 3u);
    sent.erase(std::find(sent.begin(), sent.end(), "c"));
    EXPECT_THAT(sent, ElementsAre("a", "b"));
}

TEST(MnAdjust, AttributionBecomesAnEventWithTheFieldsThatAreSet) {
    auto h = Boot();
    h->Step(3);
    std::vector<std::string> raised;
    MnAdjust::OnAdjustAttributionChanged.Add(
        [&](const sdk::AttributionRecord& r) { raised.push_back(r.network); });
    sdk::AttributionRecord record;
    record.adid = record.trackerName = record.trackerToken = "";
    record.network = "Tandor Ads";
    record.campaign = "winter";
    std::thread([record] { MnAdjust::AttributionChanged(record); }).join();
    EXPECT_TRUE(raised.empty()) << "handled on the main thread";
    h->Step(2);
    EXPECT_THAT(raised, ElementsAre("Tandor Ads"));
    const engine::Json* attribution = nullptr;
    auto events = analyticstest::PluginEvents();
    for (const auto& e : events)
        if (e["type"] == "attribution_adjust") attribution = &e;
    ASSERT_NE(attribution, nullptr);
    std::vector<std::string> keys;
    for (auto it = attribution->begin(); it != attribution->end(); ++it) keys.push_back(it.key());
    // The record's fields come first, before the standard ones.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], "network");
    EXPECT_EQ(keys[1], "campaign");
    for (const char* absent :
         {"adid", "adgroup", "creative", "clickLabel", "trackerName", "trackerToken"})
        EXPECT_FALSE(attribution->contains(absent)) << absent;
    EXPECT_EQ((*attribution)["network"], "Tandor Ads");
}

// The journal lines of one call of the publisher SDK.
std::vector<engine::Json> PublisherCalls(const std::string& call) {
    std::vector<engine::Json> lines;
    std::ifstream in(sdk::Journal::PathOf(sdk::PublisherAnalytics::kName));
    for (std::string line; std::getline(in, line);) {
        auto j = engine::Json::parse(line, nullptr, false);
        if (j.is_object() && j.value("call", "") == call) lines.push_back(j);
    }
    return lines;
}

TEST(MnOrvix, ForwardsLevelEventsOnceHoweverTheInitialisationIsTimed) {
    enum class When { BeforeRegister, AfterRegister, Twice };
    for (When when : {When::BeforeRegister, When::AfterRegister, When::Twice}) {
        SCOPED_TRACE(static_cast<int>(when));
        engine::Harness h;
        ExtTask::Skip(MnThread::InitAfterSceneLoad({}));
        const size_t before = Analytics::OnLogLevelStarted.Count();
        if (when == When::BeforeRegister)
            std::thread([] { sdk::PublisherAnalytics::MarkInitialized(); }).join();
        MnOrvix::Register();
        MnOrvix::Register();  // a second registration subscribes nothing more
        if (when != When::BeforeRegister)
            std::thread([] { sdk::PublisherAnalytics::MarkInitialized(); }).join();
        if (when == When::Twice)
            std::thread([] { sdk::PublisherAnalytics::MarkInitialized(); }).join();
        h.Step();
        EXPECT_TRUE(MnOrvix::IsForwarding());
        EXPECT_EQ(Analytics::OnLogLevelStarted.Count(), before + 1);
        EXPECT_EQ(Count(h, "MnOrvix:onInitialized"), 1u);

        Analytics::LogLevelStarted(4, ParameterMap::New({{"mode", "hard"}, {"boost", 1.5}}));
        Analytics::LogLevelFailed(4, 9);
        auto started = PublisherCalls("levelStarted");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0]["args"]["levelId"], 4);
        EXPECT_EQ(started[0]["args"]["parameters"],
                  engine::Json::parse(R"({"boost":"1.5","level_id":"4","mode":"hard",
                                          "replay":"False"})"));
        auto failed = PublisherCalls("levelFailed");
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0]["args"]["parameters"]["level_duration"], "9");
    }
}

TEST(MnOrvix, SettingsScreenIsOfferedAsAnAppEventOnceInitialised) {
    engine::Harness h;
    ExtTask::Skip(MnThread::InitAfterSceneLoad({}));
    MnOrvix::Register();
    sdk::PublisherAnalytics::MarkInitialized();
    sdk::PublisherAnalytics::MarkRemoteConfigLoaded();
    h.Step();
    EXPECT_TRUE(h.Logs().Contains("MnOrvix:onRemoteConfigLoaded"));
    ExtTask::Skip(LoomApp::AppEvent.Invoke(std::any{}, "ShowOrvixSettings"));
    h.Step();
    EXPECT_THAT(sdk::PublisherAnalytics::Received(), testing::Contains("showSettings:"));
}

}  // namespace
