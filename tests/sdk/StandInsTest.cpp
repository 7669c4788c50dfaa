// The smaller stand-ins: the analytics plugin on the Android bridge, the
// attribution SDK's offline hold and attribution callback, the publisher's
// SDKs on top of the mediation SDK, tracking consent and the app backend.
#include "SdkFixture.h"
#include "engine/platform/AndroidBridge.h"
#include "sdk/attribution/AttributionSdk.h"
#include "sdk/backend/AppBackend.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/plugin/AnalyticsPlugin.h"
#include "sdk/publisher/PublisherAds.h"
#include "sdk/publisher/PublisherAnalytics.h"
#include "sdk/tracking/TrackingConsent.h"

using namespace sdk;
using engine::AndroidBridge;
using sdktest::CallbacksOf;
using sdktest::JournalOf;

// Each test loads a scenario that sets the answers and delays, calls the SDKs' static functions,
// and steps the fixture's engine until the callbacks are due. Results are read from the handlers'
// local variables, from the SDKs' own lists and from the journals. StepTo takes the total unscaled
// time, not a further wait, so the times in a test are points on one clock. With frames of 0.1 s,
// most checks sit a little before or after the moment an answer is due.
class StandIns : public sdktest::SdkTest {};

TEST_F(StandIns, TheAnalyticsPluginIsAJavaClassOnTheBridge) {
    Scenario(R"({"plugin": {"advertisingId": "38400000-8cf0-11bd-b23e-10b96e40000d"}})");
    const char* cls = AnalyticsPlugin::kClassName;
    EXPECT_EQ(AndroidBridge::CallStatic<std::string>(cls, "getAdvertisingID"),
              "38400000-8cf0-11bd-b23e-10b96e40000d");
    AndroidBridge::CallStatic(cls, "addSnowflakeEvent", R"({"sid":"1","type":"install"})");
    // Text that does not parse is still accepted; it is journalled under "text", where parsed JSON
    // goes under "event".
    AndroidBridge::CallStatic(cls, "AddEvent", "not json");
    // A wrong argument type and a missing argument both throw, and neither call leaves an event or
    // a journal line behind, as the counts below show.
    EXPECT_THROW(AndroidBridge::CallStatic(cls, "AddEvent", 3), engine::AndroidBridgeError);
    EXPECT_THROW(AndroidBridge::CallStatic(cls, "AddEvent"), engine::AndroidBridgeError);

    auto events = AnalyticsPlugin::Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].method, "addSnowflakeEvent");
    auto lines = JournalOf("plugin");
    // Three lines are the getAdvertisingID call and the two accepted events, so the events start
    // at index 1.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["args"]["event"]["type"], "install");
    EXPECT_EQ(lines[2]["args"]["text"], "not json");

    // Back after a reset and the next boot.
    engine::Harness again;
    // The test registers nothing itself, so the class must have come back with the second harness.
    EXPECT_TRUE(AndroidBridge::HasClass(cls));
}

TEST_F(StandIns, AttributionHoldsWhatIsTrackedWhileOfflineAndSendsItInOrder) {
    Scenario(
        R"({"attribution": {"latency": 2, "attribution": {"network": "Ads", "campaign": "c1"}}})");
    std::vector<AttributionRecord> records;
    AttributionConfig config;
    config.appToken = "app";
    config.environment = AttributionConfig::Environment::Sandbox;
    config.attributionChanged = [&](const AttributionRecord& r) { records.push_back(r); };
    // Going offline before Start means that nothing tracked afterwards can slip out before the
    // hold begins.
    AttributionSdk::SetOfflineMode(true);
    AttributionSdk::Start(config);
    AttributionSdk::TrackEvent("level5");
    AttributionSdk::TrackAdRevenue(
        {AttributionSdk::kSourceMediation, 0.01, "USD", "Net", "unit", "p"});
    EXPECT_TRUE(AttributionSdk::Sent().empty());
    AttributionSdk::SetOfflineMode(false);
    AttributionSdk::TrackEvent("day1");
    // The held entries come first in the order they were made, then the one tracked online.
    // Revenue is listed as "revenue:" and the network name.
    EXPECT_EQ(AttributionSdk::Sent(), (std::vector<std::string>{"level5", "revenue:Net", "day1"}));

    // The latency is 2 s, so the callback must be absent at 1.9 and present at 2.1; checking at 2
    // exactly would depend on which frame delivers it.
    StepTo(1.9);
    EXPECT_TRUE(records.empty());
    StepTo(2.1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].network, "Ads");
    EXPECT_EQ(records[0].campaign, "c1");
    AttributionSdk::Start(config);  // a second start is ignored
    // A second answer to the repeated start would be due at about 4.1 s, so running to 5 is long
    // enough to catch one.
    StepTo(5);
    EXPECT_EQ(records.size(), 1u);
    // Start was the second call on this SDK, after SetOfflineMode, hence index 1.
    EXPECT_EQ(JournalOf("attribution")[1]["args"]["environment"], "sandbox");
}

TEST_F(StandIns, ThePublisherSdkStartsTheMediationSdkAndTellsItsAnswersAsItsOwn) {
    Scenario(R"({"publisher": {"initLatency": 0.5, "remoteConfigLatency": 1,
                               "remoteConfig": {"gate": "on"}, "pacing": 60}})");
    int initialized = 0, remoteConfig = 0, dismissed = 0;
    std::vector<std::string> loadedNetworks;
    PublisherAnalytics::onInitialized.Connect([&] { ++initialized; });
    PublisherAnalytics::onRemoteConfigLoaded.Connect([&] { ++remoteConfig; });
    PublisherAds::onInterstitialLoaded.Connect(
        [&](const std::string& n) { loadedNetworks.push_back(n); });
    PublisherAds::onInterstitialDismissed.Connect([&] { ++dismissed; });
    PublisherAds::Start();
    // Until the remote config arrives, the caller's fallback is returned.
    EXPECT_EQ(PublisherAnalytics::GetRemoteConfig("gate", "off"), "off");
    StepTo(0.6);  // the publisher started the mediation SDK with its own key
    // The publisher's own 0.5 s are over, but the mediation SDK takes further time to start: not
    // ready at 0.6, ready at 0.9.
    EXPECT_FALSE(MediationSdk::IsInitialized());
    StepTo(0.9);
    EXPECT_TRUE(MediationSdk::IsInitialized());
    EXPECT_EQ(initialized, 1);
    StepTo(1.5);  // its interstitial loaded by itself
    // Comparing the whole list also shows that there was one load and not several.
    EXPECT_EQ(loadedNetworks, std::vector<std::string>{"StandInNetwork"});
    EXPECT_TRUE(MediationSdk::IsInterstitialReady(PublisherAds::AndroidAdUnitIds().interstitial));
    StepTo(2);
    EXPECT_EQ(remoteConfig, 1);
    EXPECT_EQ(PublisherAnalytics::GetRemoteConfig("gate", "off"), "on");

    PublisherAds::ShowInterstitial();
    StepTo(8);
    EXPECT_EQ(dismissed, 1);
    StepTo(9);  // reloaded after the show
    EXPECT_EQ(loadedNetworks.size(), 2u);
    // The first ad was shown at about 2 s and this call comes at about 9 s, well inside the 60 s
    // pacing. The 7 s wait that follows is longer than the 6 s allowed for the first show, so a
    // second dismissal would have been seen.
    PublisherAds::ShowInterstitial();  // within the pacing: nothing shows
    StepTo(16);
    EXPECT_EQ(dismissed, 1);
    // Setting the time to 0 lifts the pacing even though the run has lasted only about 16 s of the
    // 60.
    PublisherAds::SetLastInterstitialTime(0);
    PublisherAds::ShowInterstitial();
    StepTo(23);
    EXPECT_EQ(dismissed, 2);

    auto mediation = JournalOf("mediation");
    // The key has to be the first thing the mediation SDK hears, so the check is on entry 0.
    EXPECT_EQ(mediation[0]["call"], "setSdkKey");
    EXPECT_EQ(mediation[0]["args"]["key"], PublisherAds::kSdkKey);
}

TEST_F(StandIns, PublisherRewardedVideoAndBannerEventsAndAnExpiredInterstitial) {
    Scenario(R"({"publisher": {"initLatency": 0, "interstitialExpiry": 3},
                 "mediation": {"initLatency": 0, "rewarded": {"length": 2}}})");
    std::vector<std::string> events;
    // The returned handler copies its text, because the parameter is gone once note returns, but
    // refers to the shared events list so that all handlers write to one sequence.
    auto note = [&](std::string e) { return [&events, e] { events.push_back(e); }; };
    PublisherAds::onRewardedShown.Connect(note("shown"));
    PublisherAds::onRewardReceived.Connect(note("reward"));
    PublisherAds::onRewardedResult.Connect(
        [&](bool r) { events.push_back(r ? "result:true" : "result:false"); });
    PublisherAds::onRewardedClosed.Connect(note("closed"));
    PublisherAds::onInterstitialExpired.Connect(
        [&](const std::string&) { events.push_back("expired"); });
    PublisherAds::onBannerLoaded.Connect(note("banner"));
    PublisherAds::Start();
    StepTo(0.2);
    // The rewarded ad is loaded directly through the mediation SDK under the publisher's unit id,
    // and the publisher then reports it as available.
    MediationSdk::LoadRewardedAd(PublisherAds::AndroidAdUnitIds().rewarded);
    PublisherAds::EnableAdaptiveBanners(true);
    PublisherAds::LoadBanner();
    StepTo(1);
    EXPECT_TRUE(PublisherAds::IsRewardedVideoAvailable());
    // Shown at 1 s with a length of 2 s, the video ends at about 3 s. The check at 3.3 therefore
    // falls after its close and before the interstitial expires at 3.5.
    PublisherAds::ShowRewardedVideo();
    StepTo(3.3);  // the interstitial loaded at 0.5 s expires at 3.5 s
    // The full list fixes the order: the reward and its result come before the close, and no
    // expiry has been reported yet.
    EXPECT_EQ(events,
              (std::vector<std::string>{"banner", "shown", "reward", "result:true", "closed"}));
    StepTo(3.6);
    EXPECT_EQ(events.back(), "expired");
    EXPECT_FALSE(MediationSdk::IsInterstitialReady(PublisherAds::AndroidAdUnitIds().interstitial));
    StepTo(4.2);  // and loads again
    EXPECT_TRUE(MediationSdk::IsInterstitialReady(PublisherAds::AndroidAdUnitIds().interstitial));
}

TEST_F(StandIns, PublisherAnalyticsReceivesLevelsWithTextParameters) {
    PublisherAnalytics::LevelStarted(3, {{"level_id", "3"}, {"replay", "False"}});
    PublisherAnalytics::SendCustomEvent("rw_debug_impression", 3);
    PublisherAnalytics::SendAdEvent("Tandor_RequestRewardedAd", "rw", "");
    // Received() keeps the call and its first argument only, so the level's parameters are checked
    // in the journal instead.
    EXPECT_EQ(PublisherAnalytics::Received(),
              (std::vector<std::string>{"levelStarted:3", "sendCustomEvent:rw_debug_impression",
                                        "sendAdEvent:Tandor_RequestRewardedAd"}));
    // The level id stays a number while the parameters stay text, even where the text looks like a
    // number or a boolean.
    EXPECT_EQ(JournalOf("publisher-analytics")[0]["args"],
              Json::parse(R"({"levelId": 3, "parameters": {"level_id": "3", "replay": "False"}})"));
}

TEST_F(StandIns, TrackingAndBackendAnswerWithTheScenario) {
    Scenario(R"({"tracking": {"authorized": false, "latency": 1},
                 "backend": {"dependencyStatus": "UnavailableOther"}})");
    std::vector<bool> answers;
    std::vector<std::string> statuses;
    TrackingConsent::onAuthorizationComplete.Connect([&](bool a) { answers.push_back(a); });
    AppBackend::onDependencyStatus.Connect([&](const std::string& s) { statuses.push_back(s); });
    TrackingConsent::RequestAuthorization();
    AppBackend::CheckAndFixDependencies();
    TrackingConsent::SetAdvertiserTrackingEnabled(true);
    AppBackend::LogEvent("rw_shop_completed", {{"level", "4"}});
    StepTo(0.5);
    // The backend has answered by 0.5 s, while the consent answer waits for its 1 s latency.
    EXPECT_EQ(statuses, std::vector<std::string>{"UnavailableOther"});
    EXPECT_TRUE(answers.empty());
    StepTo(1.1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The flag set by the caller is separate from the consent answer: it stays true although
    // authorization was denied.
    EXPECT_EQ(TrackingConsent::AdvertiserTrackingEnabled(), true);
    EXPECT_EQ(AppBackend::LoggedEvents(), std::vector<std::string>{"rw_shop_completed"});
    // CallbacksOf keeps names starting with "on", so the journalled calls themselves do not appear
    // here.
    EXPECT_EQ(CallbacksOf("tracking"), std::vector<std::string>{"onAuthorizationComplete"});
}
