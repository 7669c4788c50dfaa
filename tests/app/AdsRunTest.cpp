// The program pressing the debug console's rewarded ad against the SDK
// stand-in's scenarios: the journals show the ad's way through the SDK and
// analytics, the log one close and at most one reward. (That the game runs
// again after each of these paths is checked in the framework's tests.)
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace fs = std::filesystem;
using apptest::ProgramRun;

namespace {

const fs::path kAds = fs::path(ARVELLE_TESTS_DIR) / "app" / "fixtures" / "ads";

// Expects one JSON value per line. The newline at the end of the text adds no extra entry, but an
// empty line in between would make parse throw.
std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Matches `part` anywhere in the call's name and keeps the journal's order; callers here use just
// whether there are matches and how many.
std::vector<std::string> Calls(const std::string& journal, const std::string& part) {
    std::vector<std::string> out;
    for (auto& e : Lines(journal)) {
        const std::string call = e["call"];
        if (call.find(part) != std::string::npos) out.push_back(call);
    }
    return out;
}

// Reduces the plugin's journal to the types of its ad events, in order, so that a case can compare
// the whole sequence at once.
std::vector<std::string> AdEvents(const std::string& journal) {
    std::vector<std::string> out;
    for (auto& e : Lines(journal)) {
        if (e["call"] != "addSnowflakeEvent") continue;
        // An event without a type becomes an empty string, which the test below drops.
        const std::string type = e["args"]["event"].value("type", "");
        // rfind from position 0 is a prefix test. The second condition is needed for
        // "rewardedFailedToShow", which has no "ad_" prefix.
        if (type.rfind("ad_", 0) == 0 || type.find("FailedToShow") != std::string::npos)
            out.push_back(type);
    }
    return out;
}

// Picks out both the OnReward and the OnClose lines, whole, so the "[warning] " in front is
// compared as well.
std::vector<std::string> AdLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find("Rewarded:On") != std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(AdsRun, ARewardedAdPressedInTheConsoleEndsOnceWhateverTheSdkDoes) {
    struct Case {
        std::string scenario, script;
        std::vector<std::string> logged;
        std::vector<std::string> events;
        // Whether a show call is expected, not whether the ad appeared: it is true for
        // display-fails.json, where the call is made and the events then end in
        // rewardedFailedToShow.
        bool shown;
    };
    // With callbacks-twice.json the revenue event is expected twice, yet the reward and close
    // lines still once each. Without a fill no ad event is expected, but the log still has to
    // carry both lines, with False.
    const std::vector<Case> cases = {
        {"fills.json",
         "press-rewarded.json",
         {"[warning] Rewarded:OnReward:True", "[warning] Rewarded:OnClose:True"},
         {"ad_starting", "ad_started", "ad_revenue", "ad_displayed"},
         true},
        {"callbacks-twice.json",
         "press-rewarded.json",
         {"[warning] Rewarded:OnReward:True", "[warning] Rewarded:OnClose:True"},
         {"ad_starting", "ad_started", "ad_revenue", "ad_revenue", "ad_displayed"},
         true},
        {"display-fails.json",
         "press-rewarded.json",
         {"[warning] Rewarded:OnReward:False", "[warning] Rewarded:OnClose:False"},
         {"ad_starting", "rewardedFailedToShow"},
         true},
        {"no-fill.json",
         "press-rewarded.json",
         {"[warning] Rewarded:OnReward:False", "[warning] Rewarded:OnClose:False"},
         {},
         false},
        {"fills.json",
         "press-rewarded-background.json",
         {"[warning] Rewarded:OnReward:True", "[warning] Rewarded:OnClose:True"},
         {"ad_starting", "ad_started", "ad_revenue", "ad_displayed"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario + " " + c.script);
        ProgramRun p;
        auto r = p.Run({"--headless", "--data-dir", "data", "--cache-dir", "cache",
                        "--sdk-scenario", (kAds / c.scenario).string(), "--script",
                        (kAds / c.script).string(), "--seconds", "30"});
        // ASSERT leaves the whole test, so the cases after a run that failed are not tried.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Equality of the full lists is what catches a second reward or close, and a close logged
        // before its reward.
        EXPECT_EQ(AdLines(r.out + r.err), c.logged);
        const std::string mediation = p.Read("cache/sdk/mediation.jsonl");
        // Loading is required in every case, no-fill.json included; the show count is exact, so a
        // repeated show fails too.
        EXPECT_FALSE(Calls(mediation, "loadRewardedAd").empty());
        EXPECT_EQ(Calls(mediation, "showRewardedAd").size(), c.shown ? 1u : 0u);
        EXPECT_EQ(AdEvents(p.Read("cache/sdk/plugin.jsonl")), c.events);
    }
}
