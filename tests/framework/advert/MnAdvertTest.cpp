// Choosing the ad network at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/base/Time.h"
#include "framework/advert/MnAdvert.h"
#include "framework/core/ExtTask.h"
#include "sdk/publisher/PublisherAds.h"

using namespace Brightloom;
using adstest::AdsRun;
using adstest::AdsRunOptions;
using adstest::CallerLog;

// Drives the ad start-up and checks which network it settles on, when that happens, and what
// callers get when no SDK takes over. A test builds an AdsRun, steps it until a condition holds or
// for a set time, then compares MnAdvert's static state with the log or the mediation SDK's
// journal. Names and scenarios go in through the options before the run is built; the OnReady hook
// is registered before the run is stepped.
TEST(MnAdvert, ThePreferredNameChoosesTheNetworkAndAnyOtherNameFallsBackToTheMediationSdk) {
    struct Case {
        std::string initNetwork;
        std::string scenario;
        std::string selected;
    };
    // An empty or unsupported name ends at MAXSDK, while NONE is kept as a choice of its own; with
    // autoStart on, even NONE gives way to TANDOR_MAX.
    const std::vector<Case> cases = {
        {"NONE", "{}", "NONE"},
        {"MAXSDK", "{}", "MAXSDK"},
        {"", "{}", "MAXSDK"},
        {"IRONSOURCE", "{}", "MAXSDK"},
        // The publisher's network registers itself before the name is read.
        {"MAXSDK", R"({"publisher": {"autoStart": true}})", "TANDOR_MAX"},
        {"NONE", R"({"publisher": {"autoStart": true}})", "TANDOR_MAX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initNetwork + " " + c.scenario);
        AdsRunOptions options;
        options.scenario = c.scenario;
        options.initNetwork = c.initNetwork.empty() ? "" : c.initNetwork;
        AdsRun run(options);
        bool ready = false;
        MnAdvert::OnReady.Register(true, [&](std::any) {
            ready = true;
            return ExtTask::WaitInstant();
        });
        run.WaitForAds();
        EXPECT_TRUE(MnAdvert::initComplete);
        EXPECT_TRUE(ready);
        EXPECT_EQ(MnAdvert::SelectedSDK(), c.selected);
        EXPECT_FALSE(run.Logged("MnAdvert:SelectedSDK:" + c.selected).empty());
        EXPECT_FALSE(run.Logged("MnAdvert:Init:End").empty());
    }
}

TEST(MnAdvert, TheNetworkIsChosenThirtyFiveFramesAfterTheHubReachedTheManager) {
    AdsRun run;
    // Stays -1 if the start never comes, so the lower bound below fails then too.
    int startedAt = -1;
    run.StepUntil([&] {
        if (MnAdvert::initStarted) startedAt = engine::Time::frameCount;
        return MnAdvert::initStarted;
    });
    // The hub reaches order 1 in the first frame, once the main-thread pump runs.
    EXPECT_GE(startedAt, 35);
    EXPECT_LE(startedAt, 37);
}

TEST(MnAdvert, ManualStartLeavesTheBaseUnitsThatGrantTheRewardAtOnce) {
    AdsRunOptions options;
    options.initNetwork = "MANUAL";
    AdsRun run(options);
    run.StepSeconds(3);
    EXPECT_FALSE(MnAdvert::initStarted);
    EXPECT_EQ(MnAdvert::SelectedSDK(), "");
    CallerLog caller;
    MnAdvert::rewarded->Show("test", caller.Close(), caller.Reward());
    // Read without a step after Show: the base unit calls back inside Show itself, close before
    // reward.
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"close:true", "reward:true"}));
    EXPECT_TRUE(run.Journal("mediation").empty());
}

TEST(MnAdvert, ASecondInitDoesNothingEvenWithAnotherName) {
    AdsRunOptions options;
    options.initNetwork = "NONE";
    AdsRun run(options);
    run.WaitForAds();
    const auto network = MnAdvert::selectedNetwork;
    // Not awaited here; the second of stepping below gives an Init that was wrongly let through
    // time to change the network or log more lines.
    ExtTask::Skip(MnAdvert::Init("MAXSDK", 0));
    run.StepSeconds(1);
    EXPECT_EQ(MnAdvert::selectedNetwork, network);
    EXPECT_EQ(run.Logged("MnAdvert:Init:").size(), 2u) << "Init: and Init:End, once each";
}

TEST(MnAdvert, TheNoneNetworkKeepsTheBaseUnitsAndStartsNoSdk) {
    AdsRunOptions options;
    options.initNetwork = "NONE";
    AdsRun run(options);
    run.WaitForAds();
    run.StepSeconds(2);
    // typeid compares the exact dynamic type, so a unit derived from the base class fails here,
    // where a dynamic_cast would let it pass.
    EXPECT_EQ(typeid(*MnAdvert::rewarded), typeid(Advert::Ad_Rewarded));
    EXPECT_EQ(typeid(*MnAdvert::interstitial), typeid(Advert::Ad_Interstitial));
    EXPECT_TRUE(run.Journal("mediation").empty());
}
