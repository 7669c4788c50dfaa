// The level and ad operations of the analytics core: the parameters each one
// adds, replay and level numbering, durations the core measures itself,
// reserved keys dropped with an error, ad types normalised, and revenue that
// no network could have paid left out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnalyticsFixture.h"
#include "framework/analytics/Analytics.h"
#include "framework/core/DevicePrefs.h"
#include "sdk/plugin/AnalyticsPlugin.h"

using namespace Brightloom;
using analyticstest::Boot;
using analyticstest::BootOptions;
using analyticstest::PluginEvents;

namespace {

// The events sent since the last call, with their own keys only (the
// standard fields and "type" left out), as "type{key:value,...}".
std::vector<std::string> Sent(engine::Harness& h) {
    // Events reach the plugin on a frame, so one has to pass before they can be read. With this
    // fixture it also moves the game clock on by 0.25 s.
    h.Step();
    // A new standard field has to be added here, or it shows up in every expected text below.
    static const std::vector<std::string> standard = {
        "api",     "event_id", "time", "sid", "last_interaction", "app_id",
        "version", "udid",     "iid",  "os",  "os_version"};
    std::vector<std::string> out;
    for (const auto& e : PluginEvents()) {
        std::string text = e["type"].get<std::string>() + "{";
        bool first = true;
        // Keys are written in the order the event holds them, so the expected texts check the
        // order as well as the values.
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() == "type" ||
                std::find(standard.begin(), standard.end(), it.key()) != standard.end())
                continue;
            text += (first ? "" : ",") + it.key() + ":" + it.value().dump();
            first = false;
        }
        out.push_back(text + "}");
    }
    // Emptying the plugin is what limits the next call to newer events.
    sdk::AnalyticsPlugin::Reset();
    return out;
}

struct Booted : ::testing::Test {
    std::unique_ptr<engine::Harness> h;
    // Two frames let the start-up events go out, and the reset then discards them, so each test
    // sees only its own. A frame of 0.25 s is exact in binary, which lets the duration test hit
    // halves precisely.
    void SetUp() override {
        BootOptions options;
        options.frameTime = 0.25;
        h = Boot(options);
        h->Step(2);
        sdk::AnalyticsPlugin::Reset();
    }
};

using LevelEvents = Booted;
using AdEvents = Booted;

}  // namespace

TEST_F(LevelEvents, ReplayNumberingAndStoredLevels) {
    Analytics::LogLevelStarted(1);
    Analytics::LogLevelStarted(1);
    Analytics::LogLevelStarted(2005, ParameterMap::New({{"mode", "hard"}}));
    Analytics::LogLevelStarted(3);
    EXPECT_EQ(Sent(*h), (std::vector<std::string>{
                            R"(level_start{level_id:1,replay:false})",
                            R"(level_start{level_id:1,replay:true})",
                            R"(level_start{mode:"hard",level_id:2005,replay:false})",
                            R"(level_start{level_id:3,replay:false})",
                        }));
    EXPECT_EQ(DevicePrefs::GetInt("bl_last_played", 0), 3);
    // The highest level stays 3 because 2005 is not taken at face value. Only the second start of
    // level 1 is a replay, and the caller's "mode" comes before the keys the core adds.
    EXPECT_EQ(DevicePrefs::GetInt("bl_last_level", 0), 3) << "2005 counted as level 2";
    EXPECT_EQ(Analytics::lastPlayedLevel(), 3);
}

TEST_F(LevelEvents, DurationsGivenOrMeasuredWithHalvesToEven) {
    struct Case {
        int seconds;
        int playedQuarters;  // frames of 0.25 s between start and end
        int sent;
    };
    // A duration of 0 asks the core to measure. 50 frames are 12.5 s and give 12, 54 are 13.5 s
    // and give 14, and 2 are 0.5 s and give 0: a half goes to the even neighbour. The given 7 is
    // sent as it is although no time has passed.
    const Case cases[] = {{7, 0, 7}, {0, 50, 12}, {0, 54, 14}, {0, 2, 0}};
    for (const Case& c : cases) {
        Analytics::LogLevelStarted(4);
        h->Step(c.playedQuarters);
        Analytics::LogLevelSucceeded(4, c.seconds);
        auto sent = Sent(*h);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1],
                  "level_success{level_id:4,level_duration:" + std::to_string(c.sent) + "}")
            << c.playedQuarters;
    }
    Analytics::LogLevelFailed(4, 3);
    EXPECT_EQ(Sent(*h), (std::vector<std::string>{"level_failed{level_id:4,level_duration:3}"}));
}

TEST_F(LevelEvents, ReservedKeysAreDroppedWithAnErrorAndHooksSeeTheFilteredMap) {
    ParameterMapPtr seen;
    Analytics::OnLogLevelStarted.Add([&](int, ParameterMapPtr map) { seen = map; });
    // Of these three keys only "score" gets through. The core then appends its own "level_id" of 6
    // and "replay" to a filtered copy, and the hook receives that copy.
    auto mine = ParameterMap::New({{"level_id", 99}, {"ab_color", 1}, {"score", 5}});
    Analytics::LogLevelStarted(6, mine);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, (ParameterMap{{"score", 5}, {"level_id", 6}, {"replay", false}}))
        << "raised before the standard fields are merged";
    EXPECT_EQ(mine->size(), 3u) << "the caller's map is not filtered in place";
    EXPECT_EQ(Sent(*h), (std::vector<std::string>{"level_start{score:5,level_id:6,replay:false}"}));
    EXPECT_EQ(h->Logs().Lines(engine::LogType::Error),
              (std::vector<std::string>{
                  "PROHIBITED ANALYTICS KEY: level_id, RESERVED FOR SYSTEM USAGE",
                  "PROHIBITED ANALYTICS KEY: ab_color, RESERVED FOR AB TESTS",
              }));
}

TEST_F(LevelEvents, AGenericEventKeepsItsMapButTakesTheStandardValues) {
    // Unlike the level operations, a generic event works on the caller's own map: "sid" keeps its
    // first place but its value becomes the session id, and the standard keys are added to the
    // same map. A caller that reuses the map sends them along again.
    auto map = ParameterMap::New({{"sid", "mine"}, {"x", 1}});
    Analytics::LogEvent("custom", map);
    h->Step();
    auto events = PluginEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["sid"], Analytics::SESSION_ID);
    EXPECT_EQ(events[0].begin().key(), "sid") << "in the caller's position";
    // The caller's map received the merged keys and the endpoint's version.
    EXPECT_EQ(map->Find("api")->Get(), ParameterValue(11).Get());
    EXPECT_TRUE(map->Contains("event_id"));
}

TEST_F(AdEvents, TypesAreNormalisedAndMissingNamesSentAsUnknown) {
    // Sets the level that the ad and progress events report; screens and buttons carry none.
    Analytics::lastPlayedLevel(8);
    Analytics::LogAdWillDisplay("rewarded_video", "", "max");
    Analytics::LogAdStarted("Inter", "src", "", 0.25);
    Analytics::LogAdDisplayed("", "src");
    // An unrecognised type is still sent, in upper case, with an error beside it. The empty type
    // above becomes "UNKNOWN" and is reported the same way.
    Analytics::LogAdRevenue("popup", "", "net", 1.5);
    Analytics::LogScreen("Shop");
    Analytics::LogButton("Shop", "Buy");
    Analytics::LogProgress("chest", "gold");
    EXPECT_EQ(
        Sent(*h),
        (std::vector<std::string>{
            R"(ad_starting{ad_type:"REWARDED",ad_source:"UNKNOWN",ad_network:"max",level_id:8})",
            R"(ad_started{ad_type:"INTERSTITIAL",ad_source:"src",ad_network:"UNKNOWN",ad_revenue:0.25,level_id:8})",
            R"(ad_displayed{ad_type:"UNKNOWN",ad_source:"src",level_id:8})",
            R"(ad_revenue{ad_type:"POPUP",ad_unit:"UNKNOWN",ad_network:"net",ad_revenue:1.5,level_id:8})",
            R"(screen{screen_name:"Shop"})",
            R"(button{screen_name:"Shop",button:"Buy"})",
            R"(progress{level_id:8,progress_type:"chest",progress_id:"gold"})",
        }));
    EXPECT_EQ(h->Logs().Lines(engine::LogType::Error),
              (std::vector<std::string>{"Brightloom:AdTypeNotFound:UNKNOWN",
                                        "Brightloom:AdTypeNotFound:POPUP"}));
}

TEST_F(AdEvents, RevenueThatIsNotFiniteOrNegativeIsSkippedWithAWarning) {
    // Three bad values through two calls make the six warnings. The whole event is left out in
    // each case, not just the revenue field, while a revenue of exactly 0 counts as valid and is
    // sent.
    for (double revenue : {std::nan(""), std::numeric_limits<double>::infinity(), -0.01}) {
        Analytics::LogAdRevenue("banner", "unit", "net", revenue);
        Analytics::LogAdStarted("banner", "src", "net", revenue);
    }
    Analytics::LogAdRevenue("banner", "unit", "net", 0);
    EXPECT_EQ(
        Sent(*h),
        (std::vector<std::string>{
            R"(ad_revenue{ad_type:"BANNER",ad_unit:"unit",ad_network:"net",ad_revenue:0,level_id:0})"}));
    size_t warned = 0;
    for (const auto& w : h->Logs().Lines(engine::LogType::Warning))
        warned += w.find(":invalid revenue ") != std::string::npos;
    EXPECT_EQ(warned, 6u);
}
