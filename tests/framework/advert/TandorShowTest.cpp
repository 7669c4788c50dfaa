// The publisher SDK's units, with the publisher's SDK starting itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "framework/advert/MedMaxSdk/Ad_AppOpen.h"
#include "framework/advert/MedMaxSdk/Ad_MRec.h"
#include "framework/advert/MedTandor/Ad_Banner.h"
#include "framework/advert/MedTandor/Ad_Interstitial.h"
#include "framework/advert/MedTandor/Ad_Rewarded.h"
#include "framework/advert/MnAdvert.h"
#include "sdk/mediation/MediationSdk.h"
#include "sdk/publisher/PublisherAnalytics.h"

using namespace Brightloom;
using adstest::AdsRun;
using adstest::CallerLog;

namespace {

// Plays ads through the publisher's units and checks what the caller, the framework's hooks and
// the publisher's analytics are told. The scenario text wraps a mediation part in one that also
// starts the publisher's SDK, so the same units run against ads that play, fail to display or
// never load. A test waits for the network first, then for a loaded ad where one is expected, and
// only then calls Show; the callbacks arrive over later frames and collect in a CallerLog.
std::string Publisher(const std::string& mediation) {
    return R"({"publisher": {"autoStart": true}, "mediation": )" + mediation + "}";
}

// Matches the prefix only, so "close:false" ends a wait just as "close:true" does, while
// "reward:true" does not.
bool Closed(const CallerLog& log) {
    return std::any_of(log.calls.begin(), log.calls.end(),
                       [](const std::string& c) { return c.rfind("close:", 0) == 0; });
}

}  // namespace

TEST(TandorShow, TheNetworkFillsThePublisherUnitsAndKeepsTheMediationAppOpenAndRectangle) {
    AdsRun run(Publisher("{}"));
    run.WaitForAds();
    EXPECT_EQ(MnAdvert::SelectedSDK(), "TANDOR_MAX");
    EXPECT_FALSE(run.Logged("MnTandorMax:OnTandorAdsSdkInitializedEvent").empty());
    // The casts tell the two families apart: rewarded, interstitial and banner come from
    // MedTandor, app open and rectangle from MedMaxSdk.
    EXPECT_NE(dynamic_cast<MedTandor::Ad_Rewarded*>(MnAdvert::rewarded.get()), nullptr);
    EXPECT_NE(dynamic_cast<MedTandor::Ad_Interstitial*>(MnAdvert::interstitial.get()), nullptr);
    EXPECT_NE(dynamic_cast<MedTandor::Ad_Banner*>(MnAdvert::banner.get()), nullptr);
    EXPECT_NE(dynamic_cast<MedMaxSdk::Ad_AppOpen*>(MnAdvert::appOpen.get()), nullptr);
    EXPECT_NE(dynamic_cast<MedMaxSdk::Ad_MRec*>(MnAdvert::mrec.get()), nullptr);
    EXPECT_TRUE(MnAdvert::banner->IsAvailable());
}

TEST(TandorShow, EveryPathEndsInOneCloseAtMostOneRewardAndARunningGame) {
    // The caller field is the exact list of callbacks in order, so a missing, extra or swapped one
    // fails the path; fills says whether an ad is expected to load at all.
    struct Path {
        std::string name;
        std::string mediation;
        bool rewarded;
        bool fills;
        std::vector<std::string> caller;
    };
    // The "twice over" paths expect the same lists as the plain ones, so repeated SDK callbacks
    // must not reach the caller. A rewarded video that fails or has no fill still answers both
    // callbacks, each with false.
    const std::vector<Path> paths = {
        {"rewarded watched",
         R"({"rewarded": {"length": 2}})",
         true,
         true,
         {"reward:true", "close:true"}},
        {"rewarded twice over",
         R"({"rewarded": {"length": 2, "callbacksTwice": true}})",
         true,
         true,
         {"reward:true", "close:true"}},
        {"rewarded fails to play",
         R"({"rewarded": {"displayFailure": "AdDisplayFailed"}})",
         true,
         true,
         {"reward:false", "close:false"}},
        {"rewarded without fill",
         R"({"rewarded": {"fill": false}})",
         true,
         false,
         {"reward:false", "close:false"}},
        {"interstitial watched", R"({"interstitial": {"length": 2}})", false, true, {"close:true"}},
        {"interstitial twice over",
         R"({"interstitial": {"length": 2, "callbacksTwice": true}})",
         false,
         true,
         {"close:true"}},
        // The publisher's SDK reports a failed display only as a failure.
        {"interstitial display failure",
         R"({"interstitial": {"displayFailure": "AdDisplayFailed"}})",
         false,
         true,
         {"close:false"}},
        {"interstitial without fill",
         R"({"interstitial": {"fill": false}})",
         false,
         false,
         {"close:false"}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        AdsRun run(Publisher(path.mediation));
        run.WaitForAds();
        auto available = [&] {
            return path.rewarded ? MnAdvert::rewarded->IsAvailable()
                                 : MnAdvert::interstitial->IsAvailable();
        };
        if (path.fills) {
            ASSERT_TRUE(run.StepUntil(available, 10));
        } else {
            // Waiting for availability would only run into the limit here, so the load just gets
            // time to fail before Show is called.
            run.StepSeconds(4);
        }
        CallerLog caller;
        if (path.rewarded)
            MnAdvert::rewarded->Show("shop", caller.Close(), caller.Reward());
        else
            MnAdvert::interstitial->Show("shop", caller.Close());
        // The game is held as soon as Show returns, also on the paths without an ad, so each of
        // them has to release it again.
        EXPECT_FALSE(run.GameRunning());
        ASSERT_TRUE(run.StepUntil([&] { return Closed(caller); }, 20));
        // Steps on past the first close, so that a late second callback or hook would show up in
        // the exact comparisons below.
        run.StepSeconds(5);
        EXPECT_EQ(caller.calls, path.caller);
        EXPECT_EQ(
            run.HooksNamed(path.rewarded ? "OnClose_Rewarded" : "OnClose_Interstitial").size(), 1u);
        EXPECT_TRUE(run.GameRunning());
    }
}

TEST(TandorShow, AWatchedRewardedVideoTellsThePublisherAnalyticsItsImpressionAndCompletion) {
    AdsRun run(Publisher(R"({"rewarded": {"length": 2}})"));
    run.WaitForAds();
    ASSERT_TRUE(run.StepUntil([] { return MnAdvert::rewarded->IsAvailable(); }));
    CallerLog caller;
    MnAdvert::rewarded->Show("shop", caller.Close(), caller.Reward());
    // The video lasts 2 seconds, so 6 leave room for its end and the events that follow it.
    run.StepSeconds(6);
    // A copy taken after the stepping; events sent later would not be found in it.
    const auto received = sdk::PublisherAnalytics::Received();
    auto has = [&](const std::string& what) {
        return std::find(received.begin(), received.end(), what) != received.end();
    };
    EXPECT_TRUE(has("sendAdEvent:Tandor_RequestRewardedAd"));
    // The placement passed to Show, "shop", becomes part of the event name.
    EXPECT_TRUE(has("sendCustomEvent:rw_shop_impression"));
    EXPECT_TRUE(has("sendCustomEvent:rw_shop_completed"));
    EXPECT_EQ(run.JournalNamed("publisher", "showRewardedVideo").size(), 1u);
}
