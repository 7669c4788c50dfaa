// The SDK-free ad units: what callers get before a network fills the slots,
// and for good without one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/harness/Harness.h"
#include "framework/advert/Ad_AppOpen.h"
#include "framework/advert/Ad_Banner.h"
#include "framework/advert/Ad_Interstitial.h"
#include "framework/advert/Ad_MRec.h"
#include "framework/advert/Ad_Offerwall.h"
#include "framework/advert/Ad_Rewarded.h"
#include "framework/core/MnEvents.h"

using namespace Brightloom;
using namespace Brightloom::Advert;
using adstest::CallerLog;

// An empty string means different things to the setters: for placement and network it restores
// "default", for the ad type it is ignored. Each is given a real value first, so that the effect
// of the empty one can be told apart from the initial state.
TEST(AdBaseUnits, PlacementAndNetworkFallBackToDefaultAndAnEmptyAdTypeKeepsTheOldOne) {
    Ad_Base unit;
    unit.SetSource("level_end");
    EXPECT_EQ(unit.Source(), "level_end");
    unit.SetSource("");
    EXPECT_EQ(unit.Source(), "default");
    unit.SetNetwork("StandInNetwork");
    unit.SetNetwork("");
    EXPECT_EQ(unit.Network(), "default");
    unit.SetAdType("REWARDED");
    unit.SetAdType("");
    EXPECT_EQ(unit.AdType(), "REWARDED");
}

// The hook has to report true on the first query and stay silent on the second, so two queries
// leave exactly one entry.
TEST(AdBaseUnits, TheFirstAvailabilityQueryRaisesTheReadyHookOnce) {
    struct Case {
        std::string name;
        std::shared_ptr<Ad_Base> unit;
        Loomkit::Multicast<bool>* hook;
    };
    engine::Harness h;
    const std::vector<Case> cases = {
        {"interstitial", std::make_shared<Ad_Interstitial>(), &MnEvents::OnReady_Interstitial},
        {"app open", std::make_shared<Ad_AppOpen>(), &MnEvents::OnReady_AppOpen},
        {"rewarded", std::make_shared<Ad_Rewarded>(), &MnEvents::OnReady_Rewarded},
    };
    for (const Case& c : cases) {
        std::vector<bool> raised;
        c.hook->Add([&](bool available) { raised.push_back(available); });
        EXPECT_TRUE(c.unit->IsAvailable()) << c.name;
        EXPECT_TRUE(c.unit->IsAvailable()) << c.name;
        EXPECT_EQ(raised, std::vector<bool>{true}) << c.name;
        // The hooks are static and outlive the loop body, while the listener refers to this
        // iteration's vector, so it must be removed before that vector is gone.
        c.hook->Clear();
    }
}

TEST(AdBaseUnits, ShowsSucceedBeforeTheyReturnAndTheRewardFollowsTheClose) {
    engine::Harness h;
    MnEvents::InitAfterAssembliesLoadedRegister({});
    CallerLog interstitial, appOpen, rewarded;
    // These units are temporaries that are gone at the end of their statement, and no frame is
    // stepped before the checks. The callbacks must therefore have run inside Show itself.
    Ad_Interstitial().Show("a", interstitial.Close());
    Ad_AppOpen().Show("b", appOpen.Close());
    Ad_Rewarded().Show("c", rewarded.Close(), rewarded.Reward());
    EXPECT_EQ(interstitial.calls, std::vector<std::string>{"close:true"});
    EXPECT_EQ(appOpen.calls, std::vector<std::string>{"close:true"});
    // The order matters to callers: the close is reported before the reward, both with true.
    EXPECT_EQ(rewarded.calls, (std::vector<std::string>{"close:true", "reward:true"}));
}

// A null reward callback is a valid argument. The shared result hook still gets its true, and the
// caller's log holds the close alone.
TEST(AdBaseUnits, ARewardedShowWithoutARewardCallbackStillReportsTheResult) {
    engine::Harness h;
    MnEvents::InitAfterAssembliesLoadedRegister({});
    std::vector<bool> results;
    MnEvents::OnResult_Rewarded.Add([&](bool r) { results.push_back(r); });
    CallerLog caller;
    Ad_Rewarded().Show("c", caller.Close(), nullptr);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(caller.calls, std::vector<std::string>{"close:true"});
}

// The banner and the rectangle are asked after Show, so false is their answer even once shown. The
// offerwall answers true without any call before it.
TEST(AdBaseUnits, BannerAndRectangleAreNeverAvailableTheOfferwallAlways) {
    Ad_Banner banner;
    banner.Init(engine::Color{}, AdViewPosition::BottomCenter);
    banner.Show();
    Ad_MRec mrec;
    mrec.Show(nullptr);
    Ad_Offerwall offerwall;
    EXPECT_FALSE(banner.IsAvailable());
    EXPECT_FALSE(mrec.IsAvailable());
    EXPECT_TRUE(offerwall.IsAvailable());
    EXPECT_TRUE(offerwall.isAvaible);
}
