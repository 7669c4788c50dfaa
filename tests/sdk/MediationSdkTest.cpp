// The ad-mediation stand-in as the scenario scripts it: fills and failures,
// display failures, rewards, an early close, callbacks sent twice, banners
// and the medium rectangle; the journal shows every call and answer.
#include <functional>

#include "SdkFixture.h"
#include "sdk/mediation/MediationSdk.h"

using namespace sdk;
using sdktest::CallbacksOf;
using sdktest::JournalOf;

// The tests on this fixture use its ready-made harness. The table test below is a plain TEST
// because each of its cases needs a harness of its own.
class MediationSdkTest : public sdktest::SdkTest {};

// Runs each script on a fresh SDK and compares the callbacks the journal recorded, in order. No
// handler is connected: the journal lines alone are the evidence.
TEST(MediationSdkScenario, FullScreenAdsFollowTheScenario) {
    using Step = std::function<void(double)>;
    struct Case {
        const char* name;
        const char* scenario;  // the "mediation" section
        // Receives the function that moves the clock. Its argument is a point in time since the
        // harness started, not a duration: stepTo(1) then stepTo(10) runs nine more seconds.
        std::function<void(const Step&)> act;
        std::vector<std::string> callbacks;
    };
    // Returns the script for one ad kind: load, wait, show, wait for the end. kind is captured by
    // value, as the returned function outlives this call.
    auto loadAndShow = [](AdKind kind) {
        return [kind](const Step& stepTo) {
            // The three functions must share one signature to be picked like this. Calls through
            // the pointer get no default arguments, so the placement "debug" is passed below.
            auto load = kind == AdKind::Rewarded  ? MediationSdk::LoadRewardedAd
                        : kind == AdKind::AppOpen ? MediationSdk::LoadAppOpenAd
                                                  : MediationSdk::LoadInterstitial;
            auto show = kind == AdKind::Rewarded  ? MediationSdk::ShowRewardedAd
                        : kind == AdKind::AppOpen ? MediationSdk::ShowAppOpenAd
                                                  : MediationSdk::ShowInterstitial;
            load("unit");
            // By default a fill takes half a second, so the ad is ready at 1 s. With a length of 3
            // s, for instance, it ends at 4 s, well inside the 10 s.
            stepTo(1);
            show("unit", "debug");
            stepTo(10);
        };
    };
    const Case cases[] = {
        {"interstitial fills, shows, hides",
         "{}",
         loadAndShow(AdKind::Interstitial),
         {"onInterstitialLoaded", "onInterstitialDisplayed", "onInterstitialRevenuePaid",
          "onInterstitialHidden"}},
        {"rewarded watched to the end",
         R"({"rewarded": {"length": 3}})",
         loadAndShow(AdKind::Rewarded),
         {"onRewardedAdLoaded", "onRewardedAdDisplayed", "onRewardedAdRevenuePaid",
          "onRewardedAdReceivedReward", "onRewardedAdHidden"}},
        {"rewarded without reward",
         R"({"rewarded": {"reward": false}})",
         loadAndShow(AdKind::Rewarded),
         {"onRewardedAdLoaded", "onRewardedAdDisplayed", "onRewardedAdRevenuePaid",
          "onRewardedAdHidden"}},
        {"app open",
         "{}",
         loadAndShow(AdKind::AppOpen),
         {"onAppOpenAdLoaded", "onAppOpenAdDisplayed", "onAppOpenAdRevenuePaid",
          "onAppOpenAdHidden"}},
        {"no fill, then the show fails",
         R"({"interstitial": {"fill": false, "errorCode": "NetworkError"}})",
         loadAndShow(AdKind::Interstitial),
         {"onInterstitialLoadFailed", "onInterstitialDisplayFailed"}},
        {"display failure",
         R"({"interstitial": {"displayFailure": "AdDisplayFailed"}})",
         loadAndShow(AdKind::Interstitial),
         {"onInterstitialLoaded", "onInterstitialDisplayFailed"}},
        {"callbacks twice",
         R"({"interstitial": {"callbacksTwice": true}})",
         loadAndShow(AdKind::Interstitial),
         {"onInterstitialLoaded", "onInterstitialLoaded", "onInterstitialDisplayed",
          "onInterstitialDisplayed", "onInterstitialRevenuePaid", "onInterstitialRevenuePaid",
          "onInterstitialHidden", "onInterstitialHidden"}},
        {"first two loads fail",
         R"({"interstitial": {"failFirst": 2}})",
         [](const Step& stepTo) {
             // Requests go out at 0, 1 and 2 s, each answered before the next. With failFirst 2
             // the first two fail and the third fills.
             for (int i = 0; i < 3; ++i) {
                 MediationSdk::LoadInterstitial("unit");
                 stepTo(1.0 * (i + 1));
             }
         },
         {"onInterstitialLoadFailed", "onInterstitialLoadFailed", "onInterstitialLoaded"}},
        {"closed early: no reward",
         R"({"rewarded": {"length": 30}})",
         [](const Step& stepTo) {
             MediationSdk::LoadRewardedAd("unit");
             stepTo(1);
             MediationSdk::ShowRewardedAd("unit");
             // Shown at 1 s with a length of 30 s, the ad would run until 31 s, so at 2 s it is
             // surely still up.
             stepTo(2);
             // Guards the dereference on the next line. It leaves this function only; the callback
             // comparison after it still runs.
             ASSERT_TRUE(MediationSdk::Shown());
             EXPECT_EQ(MediationSdk::Shown()->kind, AdKind::Rewarded);
             // A click is reported but does not end the ad; closing it does.
             MediationSdk::ClickShownAd();
             MediationSdk::CloseShownAd();
             // Goes past 31 s, so a reward or a second hidden callback at the ad's planned end
             // would show up in the list.
             stepTo(40);
             EXPECT_FALSE(MediationSdk::Shown());
         },
         {"onRewardedAdLoaded", "onRewardedAdDisplayed", "onRewardedAdRevenuePaid",
          "onRewardedAdClicked", "onRewardedAdHidden"}},
        {"a second show while one is up",
         "{}",
         [](const Step& stepTo) {
             MediationSdk::LoadInterstitial("a");
             MediationSdk::LoadRewardedAd("b");
             stepTo(1);
             MediationSdk::ShowInterstitial("a");
             stepTo(1.5);
             // "b" is loaded and could be shown, but "a" is still up, so this show fails at once
             // and "a" goes on to its normal hidden callback.
             MediationSdk::ShowRewardedAd("b");
             stepTo(10);
         },
         {"onInterstitialLoaded", "onRewardedAdLoaded", "onInterstitialDisplayed",
          "onInterstitialRevenuePaid", "onRewardedAdDisplayFailed", "onInterstitialHidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case starts the clock at 0 again. With frames of 0.1 s, times such as
        // 1.5 s fall on a frame.
        engine::Harness h({.frameTime = 0.1});
        // The section is wrapped into a whole scenario: "{}" becomes {"mediation": {}}, which
        // leaves the defaults in force.
        sdktest::LoadScenario(std::string(R"({"mediation": )") + c.scenario + "}");
        c.act([&h](double seconds) { sdktest::StepTo(h, seconds); });
        // Compares the full list, so a missing, extra, repeated or misplaced callback fails the
        // case.
        EXPECT_EQ(CallbacksOf("mediation"), c.callbacks);
    }
}

TEST_F(MediationSdkTest, AShownAdEndsAfterItsLengthAndAnAdShowsOnce) {
    Scenario(
        R"({"mediation": {"interstitial": {"length": 2, "revenue": 0.02, "network": "Net"}}})");
    std::vector<std::string> seen;
    double revenue = 0;
    // The handlers write to locals by reference, so they must not be called after the test body
    // ends.
    MediationSdk::interstitial.onRevenuePaid.Connect(
        [&](const std::string&, const AdInfo& info) { revenue = info.revenue; });
    MediationSdk::interstitial.onHidden.Connect([&](const std::string& id, const AdInfo& info) {
        seen.push_back(id + ":" + info.networkName + ":" + info.adFormat);
    });
    MediationSdk::LoadInterstitial("inter");
    StepTo(1);
    ASSERT_TRUE(MediationSdk::IsInterstitialReady("inter"));
    MediationSdk::ShowInterstitial("inter");
    // Checked without stepping a frame: the show uses the ad up at once, and showing another would
    // need a new load.
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("inter"));
    // Shown at 1 s with a length of 2 s, the ad ends at 3 s: still up at 2.9 s, gone at 3.1 s.
    StepTo(2.9);
    EXPECT_TRUE(MediationSdk::Shown());
    EXPECT_TRUE(seen.empty());
    StepTo(3.1);
    EXPECT_FALSE(MediationSdk::Shown());
    // Unit id, network and format in one string; the single element also proves the ad was hidden
    // once.
    EXPECT_EQ(seen, std::vector<std::string>{"inter:Net:INTER"});
    EXPECT_DOUBLE_EQ(revenue, 0.02);
}

TEST_F(MediationSdkTest, InitializationAnswersOnceWithTheConsentStateUnlessToldTwice) {
    Scenario(R"({"mediation": {"consentDialogState": "DoesNotApply", "variables": {"ab": "B"}}})");
    std::vector<std::string> states;
    MediationSdk::onSdkInitialized.Connect(
        [&](const SdkConfiguration& c) { states.push_back(c.consentDialogState); });
    MediationSdk::SetSdkKey("key");
    MediationSdk::InitializeSdk();
    // The repeated call brings no second answer, as the single state below shows.
    MediationSdk::InitializeSdk();
    StepTo(1);
    EXPECT_EQ(states, std::vector<std::string>{"DoesNotApply"});
    EXPECT_TRUE(MediationSdk::IsInitialized());
    EXPECT_EQ(MediationSdk::GetVariable("ab"), "B");
    // A name the scenario does not define gives back the caller's default.
    EXPECT_EQ(MediationSdk::GetVariable("missing", "A"), "A");

    // The reset also drops the handler connected above, so it is connected again below. With both
    // connected, the doubled answer would add four states instead of two.
    SdkRuntime::ResetAll();
    Scenario(R"({"mediation": {"initCallbackTwice": true}})");
    MediationSdk::onSdkInitialized.Connect(
        [&](const SdkConfiguration& c) { states.push_back(c.consentDialogState); });
    MediationSdk::InitializeSdk();
    StepTo(2);
    // The first entry is left from the first half, as the list was not cleared. This scenario
    // names no consent state, so "Applies" is the default.
    EXPECT_EQ(states, (std::vector<std::string>{"DoesNotApply", "Applies", "Applies"}));
}

TEST_F(MediationSdkTest, BannersPayPerCreativeWhileShownAndTheCrossPromoFollowsItsLatestShow) {
    Scenario(
        R"({"mediation": {"banner": {"length": 10, "loadLatency": 0.5}, "mrec": {"fill": false}}})");
    MediationSdk::CreateBanner("banner", BannerPosition::TopRight);
    MediationSdk::LoadBanner("banner");
    StepTo(1);
    // Loading alone brings no revenue; that starts once the banner is shown.
    EXPECT_EQ(CallbacksOf("mediation"), std::vector<std::string>{"onBannerLoaded"});
    MediationSdk::ShowBanner("banner");
    MediationSdk::StartBannerAutoRefresh("banner");
    StepTo(1.5);
    EXPECT_TRUE(MediationSdk::IsBannerShowing("banner"));
    // The creative shown at 1 s lasts 10 s, so the refresh starts at about 11 s and brings a
    // second load and a second payment before 12 s.
    StepTo(12);  // one refresh
    MediationSdk::HideBanner("banner");
    MediationSdk::StopBannerAutoRefresh("banner");
    // Long enough for further refreshes at 10 s each; the unchanged list shows that hiding and
    // stopping ended them.
    StepTo(40);
    EXPECT_EQ(CallbacksOf("mediation"),
              (std::vector<std::string>{"onBannerLoaded", "onBannerRevenuePaid", "onBannerLoaded",
                                        "onBannerRevenuePaid"}));

    MediationSdk::InitCrossPromo();
    MediationSdk::ShowCrossPromo(5, 10, 60, 50, -15);
    StepTo(41);
    // The medium rectangle is set to no fill, so showing the cross promotion ends in a failed
    // load.
    EXPECT_EQ(CallbacksOf("mediation").back(), "onMRecLoadFailed");
    auto lines = JournalOf("mediation");
    // Finds the first journal line for the call. The result is compared with end() before it is
    // dereferenced, in case the call was not recorded.
    auto show = std::find_if(lines.begin(), lines.end(),
                             [](auto& l) { return l["call"] == "showCrossPromo"; });
    ASSERT_NE(show, lines.end());
    EXPECT_EQ((*show)["args"],
              Json::parse(R"({"x": 5, "y": 10, "width": 60, "height": 50, "rotation": -15})"));
    auto create = std::find_if(lines.begin(), lines.end(),
                               [](auto& l) { return l["call"] == "createBanner"; });
    // The position given as an enum is recorded by its name.
    EXPECT_EQ((*create)["args"]["position"], "TopRight");
}
