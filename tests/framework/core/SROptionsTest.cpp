// The framework's debug-console containers: their buttons, the five-tap save
// wipe and the banner and rectangle toggles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../advert/AdsFixture.h"
#include "engine/base/DebugOptions.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "framework/advert/MnAdvert.h"
#include "framework/core/SROptionsLoom.h"
#include "framework/core/SROptionsLoomCore.h"
#include "sdk/mediation/MediationSdk.h"

namespace fs = std::filesystem;
using namespace Brightloom;
using adstest::AdsRun;
using engine::DebugOptions;

// The comparisons include order, so moving a button or a container changes the expected lists as
// well as adding or renaming one.
TEST(SROptions, TheContainersListTheirButtonsByCategory) {
    AdsRun run;
    EXPECT_EQ(DebugOptions::Categories(),
              (std::vector<std::string>{"BrightLoom", "ADVERT", "MAXSDK"}));
    EXPECT_EQ(DebugOptions::Names("BrightLoom"),
              (std::vector<std::string>{"DeleteSave_x5", "AbPanel", "ShowConsent", "RatePopup"}));
    EXPECT_EQ(
        DebugOptions::Names("ADVERT"),
        (std::vector<std::string>{"Init_MnAdvert", "ShowInterstitial", "ShowRewarded",
                                  "ShowAppOpen", "ShowOfferwall", "ToggleBanner", "ToggleMREC"}));
    EXPECT_EQ(DebugOptions::Names("MAXSDK"), std::vector<std::string>{"MediationDebugger_Max"});
}

TEST(SROptions, OnlyTheFifthTapOnTheWipeDeletesTheSavesAndQuits) {
    AdsRun run;
    const std::string keep = engine::Folders::PersistentDataPath() + "/LoomSave/GameData.json";
    fs::create_directories(fs::path(keep).parent_path());
    std::ofstream(keep) << "{}";
    // Empties the log so that the counts below come from the taps alone.
    run.h.Logs().Clear();
    for (int tap = 1; tap <= 4; ++tap) DebugOptions::Press("BrightLoom", "DeleteSave_x5");
    EXPECT_EQ(run.Logged("buildNumber:1").size(), 4u);
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // The first four taps each log the build number and change nothing else. The fifth deletes the
    // file and asks to quit instead of logging, so the count stays at 4.
    DebugOptions::Press("BrightLoom", "DeleteSave_x5");
    EXPECT_FALSE(fs::exists(keep));
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(run.Logged("buildNumber:1").size(), 4u);
}

TEST(SROptions, EachAdButtonShowsItsKindAndLogsTheCallbacks) {
    struct Case {
        // The button's name, then the callback lines expected in order. A rewarded ad reports its
        // reward before its close.
        std::string button;
        std::vector<std::string> logged;
    };
    const std::vector<Case> cases = {
        {"ShowInterstitial", {"Interstitial:OnClose:True"}},
        {"ShowRewarded", {"Rewarded:OnReward:True", "Rewarded:OnClose:True"}},
        {"ShowAppOpen", {"AppOpen:OnClose:True"}},
    };
    for (const Case& c : cases) {
        // A fresh run per button keeps one ad's log lines and state out of the next case. The
        // interstitial and rewarded lengths are cut to 1, so both ads end well within the 4
        // seconds stepped after the press.
        AdsRun run(R"({"mediation": {"interstitial": {"length": 1}, "rewarded": {"length": 1}}})");
        run.WaitForAds();
        run.StepSeconds(3);
        DebugOptions::Press("ADVERT", c.button);
        run.StepSeconds(4);
        std::vector<std::string> logged;
        // Callback lines have the form "Interstitial:OnClose:True", so ":On" picks them out from
        // the other log output.
        for (auto& line : run.Logged(":On")) logged.push_back(line);
        EXPECT_EQ(logged, c.logged) << c.button;
        EXPECT_TRUE(run.GameRunning());
    }
}

TEST(SROptions, TheBannerIsPlacedOnceThenShownAndHiddenInTurn) {
    AdsRun run;
    run.WaitForAds();
    // An odd number of presses ends with the banner visible: show, hide, show. That gives two show
    // calls, while the creation happens on the first press only.
    for (int press = 0; press < 3; ++press) DebugOptions::Press("ADVERT", "ToggleBanner");
    EXPECT_EQ(run.JournalNamed("mediation", "createBanner").size(), 1u);
    EXPECT_EQ(run.JournalNamed("mediation", "showBanner").size(), 2u);
    EXPECT_TRUE(sdk::MediationSdk::IsBannerShowing("arvelle-banner"));
    // The container's own flag decides what the next press does, so it has to agree with what the
    // SDK reports.
    EXPECT_TRUE(SROptionsLoom::ins().stateBanner);
}

TEST(SROptions, TheRectangleToggleReusesOnePlacementOnTheScreen) {
    AdsRun run;
    run.WaitForAds();
    for (int press = 0; press < 3; ++press) DebugOptions::Press("ADVERT", "ToggleMREC");
    // Counts the roots of the persistent scene by name; each comparison adds 0 or 1. A toggle that
    // built a new placement for each show would give 2 here.
    int placements = 0;
    for (auto& root : engine::SceneManager::PersistentScene().Roots())
        placements += root->GetName() == "SROptionsLoom.MREC";
    EXPECT_EQ(placements, 1);
    EXPECT_TRUE(run.Logged("Invalid dimensions").empty());
    EXPECT_TRUE(sdk::MediationSdk::IsCrossPromoShowing());
    // Presses one and three show the rectangle and press two hides it, so the SDK gets two show
    // calls for a single placement.
    EXPECT_EQ(run.JournalNamed("mediation", "showCrossPromo").size(), 2u);
}
