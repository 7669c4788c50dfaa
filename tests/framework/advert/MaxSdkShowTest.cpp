// The mediation SDK's full-screen units against the stand-in's scenarios:
// whatever the SDK does, one close and at most one reward reach the caller
// and the game runs again afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/platform/Application.h"
#include "framework/advert/MedMaxSdk/Ad_AppOpen.h"
#include "framework/advert/MnAdvert.h"
#include "sdk/core/Journal.h"
#include "sdk/mediation/MediationSdk.h"

using namespace Brightloom;
using adstest::AdsRun;
using adstest::CallerLog;

namespace {

// One full-screen unit as the shared test sees it, so that all units go through the same paths. An
// empty failedEvent means that no analytics event is expected for a failed display.
struct Kind {
    std::string name;         // scenario key
    std::string hook;         // hook suffix
    std::string className;    // log texts
    std::string showCall;     // journalled show call
    std::string failedEvent;  // analytics event of a failed display
    bool rewarded;
    std::function<void(CallerLog&)> show;
    std::function<bool()> available;
};

// The lambdas look the units up in MnAdvert when called. The table is built before the runs start,
// so a unit fetched here would not be the one a later run creates.
std::vector<Kind> Kinds() {
    return {
        {"interstitial", "Interstitial", "Ad_Interstitial", "showInterstitial",
         "interstitialFailedToShow", false,
         [](CallerLog& log) { MnAdvert::interstitial->Show("test", log.Close()); },
         [] { return MnAdvert::interstitial->IsAvailable(); }},
        {"rewarded", "Rewarded", "Ad_Rewarded", "showRewardedAd", "rewardedFailedToShow", true,
         [](CallerLog& log) { MnAdvert::rewarded->Show("test", log.Close(), log.Reward()); },
         [] { return MnAdvert::rewarded->IsAvailable(); }},
        // The app-open unit runs on the interstitial format.
        {"interstitial", "AppOpen", "Ad_AppOpen", "showInterstitial", "", false,
         [](CallerLog& log) { MnAdvert::appOpen->Show("test", log.Close()); },
         [] { return MnAdvert::appOpen->IsAvailable(); }},
    };
}

std::string Scenario(const std::string& kind, const std::string& ad) {
    return R"({"mediation": {")" + kind + R"(": )" + ad + "}}";
}

}  // namespace

TEST(MaxSdkShow, EveryPathEndsInOneCloseAtMostOneRewardAndARunningGame) {
    // One course an ad can take. The rewarded list also fixes the order of the calls, with the
    // reward before the close; an empty warning means that no log text is looked for.
    struct Path {
        std::string name;
        std::string ad;  // the scenario of the kind's ad
        bool waitsForFill;
        // What the caller hears, for a plain and for a rewarded unit.
        std::vector<std::string> plain, rewarded;
        std::string warning;
        // Something done while the ad is up.
        std::function<void(AdsRun&)> during;
    };
    // Six paths for three units make 18 runs. The value passed to close tells whether the ad was
    // shown, not whether it was watched through: an ad closed early gives close:true without any
    // reward call, while one that fails to show gives false for both.
    const std::vector<Path> paths = {
        {"shown to the end",
         R"({"length": 2})",
         true,
         {"close:true"},
         {"reward:true", "close:true"},
         "",
         nullptr},
        {"no fill",
         R"({"fill": false})",
         false,
         {"close:false"},
         {"reward:false", "close:false"},
         ":IsAvailable:false",
         nullptr},
        {"display failure",
         R"({"displayFailure": "AdDisplayFailed"})",
         true,
         {"close:false"},
         {"reward:false", "close:false"},
         "OnAdDisplayFailedEvent:",
         nullptr},
        {"every callback twice",
         R"({"length": 2, "callbacksTwice": true})",
         true,
         {"close:true"},
         {"reward:true", "close:true"},
         "",
         nullptr},
        {"closed early by the user",
         R"({"length": 10})",
         true,
         {"close:true"},
         {"close:true"},
         "",
         [](AdsRun& run) {
             // Closing after 1 s of a 10 s ad comes well before the reward is earned.
             run.StepSeconds(1);
             sdk::MediationSdk::CloseShownAd();
         }},
        {"application in the background meanwhile",
         R"({"length": 3})",
         true,
         {"close:true"},
         {"reward:true", "close:true"},
         "",
         [](AdsRun& run) {
             // Half a second on screen and 4 s in the background together exceed the 3 s length,
             // so the ad's end is due before or just as the application returns.
             run.StepSeconds(0.5);
             run.h.Pause(true);
             run.StepSeconds(4);
             run.h.Pause(false);
         }},
    };
    for (const Kind& kind : Kinds()) {
        for (const Path& path : paths) {
            SCOPED_TRACE(kind.hook + ": " + path.name);
            // A new run for each pair keeps the hook, log and analytics counts below to a single
            // show.
            AdsRun run(Scenario(kind.name, path.ad));
            run.WaitForAds();
            // Without a fill the unit does not become available and waiting for it would fail the
            // test, so a fixed 3 s gives the load time to be answered.
            if (path.waitsForFill)
                ASSERT_TRUE(run.StepUntil(kind.available, 10));
            else
                run.StepSeconds(3);
            CallerLog caller;
            kind.show(caller);
            // No frame is stepped between the show and this check. It holds on the no-fill path
            // too, so the game is paused even when the show is about to fail.
            EXPECT_FALSE(run.GameRunning()) << "paused while the ad is up";
            if (path.during) path.during(run);
            // Either result ends the wait. A wrong one then appears in the comparison below and
            // not as a timeout.
            ASSERT_TRUE(run.StepUntil([&] {
                return std::find(caller.calls.begin(), caller.calls.end(), "close:true") !=
                           caller.calls.end() ||
                       std::find(caller.calls.begin(), caller.calls.end(), "close:false") !=
                           caller.calls.end();
            }));
            run.StepSeconds(5);  // late or repeated callbacks change nothing
            EXPECT_EQ(caller.calls, kind.rewarded ? path.rewarded : path.plain);
            EXPECT_EQ(run.HooksNamed("OnClose_" + kind.hook).size(), 1u);
            EXPECT_LE(run.HooksNamed("OnStart_" + kind.hook).size(), 1u);
            EXPECT_TRUE(run.GameRunning());
            if (!path.warning.empty()) {
                EXPECT_FALSE(run.Logged(path.warning).empty());
            }
            const bool displayFailed = path.name == "display failure" && !kind.failedEvent.empty();
            // An empty prefix would match every event, so a unit without a failure event asks for
            // "-", which no event type is expected to start with, and gets a count of 0.
            EXPECT_EQ(run.AnalyticsEvents(kind.failedEvent.empty() ? "-" : kind.failedEvent).size(),
                      displayFailed ? 1u : 0u);
        }
    }
}

TEST(MaxSdkShow, ARewardedAdWatchedToTheEndRewardsAtOnceAndClosesASecondAfterItIsHidden) {
    AdsRun run(R"({"mediation": {"rewarded": {"length": 2}}})");
    run.WaitForAds();
    ASSERT_TRUE(run.StepUntil([] { return MnAdvert::rewarded->IsAvailable(); }));
    // Drops the hooks raised while the ad was loading, so the list compared below begins with the
    // show.
    run.ClearHooks();
    CallerLog caller;
    MnAdvert::rewarded->Show("level_end", caller.Close(), caller.Reward());
    // Stops on the frame of the first call, which makes the reward the zero point for the times
    // that follow.
    run.StepUntil([&] { return caller.calls.size() == 1; });
    EXPECT_EQ(caller.calls, std::vector<std::string>{"reward:true"});
    // The close is due 1 s after this point: at 0.9 s it must be missing, and 0.2 s later, at 1.1
    // s, it must be there.
    run.StepSeconds(0.9);
    EXPECT_EQ(caller.calls.size(), 1u) << "the close waits a second";
    run.StepSeconds(0.2);
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"reward:true", "close:true"}));
    // The unit reports itself unavailable before the close is raised, so a listener to the close
    // already finds the ad used up.
    EXPECT_EQ(run.Hooks(),
              (std::vector<std::string>{"OnStart_Rewarded", "OnResult_Rewarded(true)",
                                        "OnReady_Rewarded(false)", "OnClose_Rewarded(true)"}));
    // The shared part of the name catches the requests and the callbacks alike. Only one load is
    // listed, as the next one is not yet due.
    EXPECT_EQ(run.JournalNamed("mediation", "RewardedAd"),
              (std::vector<std::string>{"loadRewardedAd", "onRewardedAdLoaded", "showRewardedAd",
                                        "onRewardedAdDisplayed", "onRewardedAdRevenuePaid",
                                        "onRewardedAdReceivedReward", "onRewardedAdHidden"}));
    EXPECT_EQ(run.AnalyticsEvents("ad"),
              (std::vector<std::string>{"admanager_setup", "ad_starting", "ad_started",
                                        "ad_revenue", "ad_displayed"}));
    // A new ad is asked for 2 s after the close.
    run.StepSeconds(2.1);
    // One load from the start and one after the close, which by now lies about 2.2 s back.
    EXPECT_EQ(run.JournalNamed("mediation", "loadRewardedAd").size(), 2u);
}

TEST(MaxSdkShow, AFailedLoadIsRetriedEveryTenSecondsUntilItFills) {
    AdsRun run(R"({"mediation": {"interstitial": {"failFirst": 2}}})");
    run.WaitForAds();
    // Two failures put the third request about 21 s after the first, so a wait of 10 s, enough
    // elsewhere, would be too short.
    ASSERT_TRUE(run.StepUntil([] { return MnAdvert::interstitial->IsAvailable(); }, 30));
    std::vector<double> loads;
    std::ifstream in(sdk::Journal::PathOf("mediation"));
    // The journal is read directly because the fixture's own reader keeps only the call names, and
    // the times are needed here.
    for (std::string line; std::getline(in, line);) {
        auto entry = nlohmann::json::parse(line);
        // The unit id has to be compared too, since the app-open unit runs on the interstitial
        // format and loads through the same call.
        if (entry["call"] == "loadInterstitial" &&
            entry["args"]["adUnitId"] == "arvelle-interstitial")
            loads.push_back(entry["t"].get<double>());
    }
    // Stops the test on a wrong count, as the lines below index up to the third entry.
    ASSERT_EQ(loads.size(), 3u);
    // Each retry 10 s after the failure, which comes 0.5 s after its request.
    EXPECT_NEAR(loads[1] - loads[0], 10.5, 0.05);
    EXPECT_NEAR(loads[2] - loads[1], 10.5, 0.05);
    EXPECT_EQ(run.Logged("OnAdLoadFailedEvent:arvelle-interstitial:errorInfo:").size(), 2u);
}

TEST(MaxSdkShow, AShowWhileAnotherIsUpAnswersTheNewCallerAndKeepsTheFirst) {
    AdsRun run(R"({"mediation": {"interstitial": {"length": 2}}})");
    run.WaitForAds();
    ASSERT_TRUE(run.StepUntil([] { return MnAdvert::interstitial->IsAvailable(); }));
    CallerLog first, second;
    MnAdvert::interstitial->Show("first", first.Close());
    // Half a second into a 2 s ad, so the first one is still up when the second show is asked for.
    run.StepSeconds(0.5);
    MnAdvert::interstitial->Show("second", second.Close());
    // No frame has been stepped since the second show, so the refusal has to come from within the
    // call itself.
    EXPECT_EQ(second.calls, std::vector<std::string>{"close:false"});
    run.StepSeconds(5);
    // The first caller hears one close of its own, and the refused show has not changed its
    // result.
    EXPECT_EQ(first.calls, std::vector<std::string>{"close:true"});
    EXPECT_TRUE(run.GameRunning());
}

TEST(MaxSdkShow, AnAppOpenUnitSharingTheInterstitialIdIsNotClosedByTheInterstitialsShow) {
    AdsRun run;
    run.WaitForAds();
    // Both units on one ad unit id: both hear every callback of that id.
    MnAdvert::appOpen = MedMaxSdk::Ad_AppOpen::Create("arvelle-interstitial");
    ASSERT_TRUE(run.StepUntil([] { return MnAdvert::interstitial->IsAvailable(); }));
    EXPECT_TRUE(MnAdvert::appOpen->IsAvailable());
    CallerLog caller;
    MnAdvert::interstitial->Show("test", caller.Close());
    // Leaves time for the ad to end and for its callbacks to reach both units.
    run.StepSeconds(8);
    EXPECT_EQ(caller.calls, std::vector<std::string>{"close:true"});
    // The app-open unit hears the callbacks of an ad it did not show, and must not raise a close
    // of its own for it.
    EXPECT_TRUE(run.HooksNamed("OnClose_AppOpen").empty());
    EXPECT_TRUE(run.GameRunning());
}
