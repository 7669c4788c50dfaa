// The autoplay end to end: a headless run from a device's first start plays
// the tutorial and the first two levels by itself, and its report and plot
// say what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "ProgramRun.h"

using apptest::ProgramRun;
using nlohmann::json;

namespace {

// Width and height from a PNG's header, or {0, 0} when it is not one.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// Frames of 50 ms, as on a slow phone, keep these runs short; the program's
// default of 1/60 s is what the ten-level run in the README measures.
std::vector<std::string> With(std::vector<std::string> args) {
    for (const char* a : {"--dt", "0.05"}) args.push_back(a);
    return args;
}

}  // namespace

TEST(Autoplay, FinishesTheTutorialAndTheFirstTwoLevels) {
    ProgramRun p;
    auto r = p.Run(
        With({"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--data-dir", "data",
              "--cache-dir", "cache", "--report", "r.json", "--report-plot", "r.png"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(", 0 errors,"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Autoplay: accepts the consent panel"), std::string::npos);
    EXPECT_NE(r.err.find("Autoplay: taps to start level 3"), std::string::npos);

    const json report = json::parse(p.Read("r.json"));
    EXPECT_EQ(report["autoplay"], true);
    EXPECT_EQ(report["seed"], 1);
    ASSERT_EQ(report["levels"].size(), 3u) << report.dump(1);
    int money = 0, fired = 0, collected = 0, bought = 0, spent = 0;
    double duration = 0;
    for (int i = 0; i < 3; ++i) {
        const json& level = report["levels"][i];
        SCOPED_TRACE(level.dump());
        EXPECT_EQ(level["index"], i);
        EXPECT_EQ(level["level"], i + 1);
        EXPECT_EQ(level["result"], "won");
        EXPECT_FALSE(level.contains("reason"));
        EXPECT_GT(level["duration"].get<double>(), 10);
        EXPECT_GT(level["moneyEarned"].get<int>(), 0);
        EXPECT_GT(level["arrowsFired"].get<int>(), 0);
        EXPECT_GE(level["arrowsCollected"].get<int>(), 0);
        // It steers around every obstacle of these levels.
        EXPECT_EQ(level["obstaclesHit"], 0);
        // The balance moves by what was earned and what the upgrades cost.
        int levelSpent = 0;
        for (const json& u : level["upgrades"]) {
            EXPECT_TRUE(u["stat"].is_string());
            EXPECT_GT(u["price"].get<int>(), 0);
            levelSpent += u["price"].get<int>();
        }
        EXPECT_EQ(
            level["balanceAtEnd"].get<int>(),
            level["balanceAtStart"].get<int>() + level["moneyEarned"].get<int>() - levelSpent);
        for (const char* stat : {"ATTACK_SPEED", "ATTACK_RANGE", "ATTACK_POWER", "ATTACK_INCOME"})
            EXPECT_GT(level["prices"][stat].get<int>(), 0) << stat;
        money += level["moneyEarned"].get<int>();
        fired += level["arrowsFired"].get<int>();
        collected += level["arrowsCollected"].get<int>();
        bought += static_cast<int>(level["upgrades"].size());
        spent += levelSpent;
        duration += level["duration"].get<double>();
    }
    // The first level is the tutorial; the next two are the first two of
    // the cycle, one after the other.
    EXPECT_EQ(report["levels"][0]["template"], "Levels/Tutorial");
    EXPECT_NE(report["levels"][1]["template"], report["levels"][2]["template"]);
    EXPECT_EQ(report["levels"][1]["balanceAtStart"], report["levels"][0]["balanceAtEnd"]);

    const json& totals = report["totals"];
    EXPECT_EQ(totals["levels"], 3);
    EXPECT_EQ(totals["won"], 3);
    EXPECT_EQ(totals["failed"], 0);
    EXPECT_EQ(totals["moneyEarned"], money);
    EXPECT_EQ(totals["arrowsFired"], fired);
    EXPECT_EQ(totals["arrowsCollected"], collected);
    EXPECT_EQ(totals["obstaclesHit"], 0);
    EXPECT_EQ(totals["upgradesBought"], bought);
    EXPECT_EQ(totals["moneySpent"], spent);
    EXPECT_NEAR(totals["duration"].get<double>(), duration, 0.01);

    EXPECT_EQ(PngSize(p.Read("r.png")), (std::pair<uint32_t, uint32_t>{1200, 700}));
}

TEST(Autoplay, ALevelThatCannotBeFinishedIsReportedFailedWithWhyAndRestarted) {
    ProgramRun p;
    // The tutorial with its finish ladder moved off the track: the run goes
    // past the finish zone and on, and no block ever ends it.
    namespace fs = std::filesystem;
    fs::copy(fs::path(ARVELLE_TESTS_DIR) / ".." / "assets", fs::path(p.Dir()) / "assets",
             fs::copy_options::recursive);
    json tutorial = json::parse(p.Read("assets/Resources/Levels/Tutorial.json"));
    bool moved = false;
    for (json& child : tutorial["children"])
        if (child.value("template", "") == "Track/FinishLadder") {
            child["transform"]["position"][0] = 60;
            moved = true;
        }
    ASSERT_TRUE(moved);
    p.Write("assets/Resources/Levels/Tutorial.json", tutorial.dump());

    auto r =
        p.Run(With({"--headless", "--autoplay", "--levels", "2", "--seed", "3", "--assets",
                    "assets", "--data-dir", "data", "--cache-dir", "cache", "--report", "r.json"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string why = "the character ran past the finish ladder";
    EXPECT_NE(r.err.find("Autoplay: level 1 cannot be finished: " + why + "; restarting it"),
              std::string::npos);

    const json report = json::parse(p.Read("r.json"));
    ASSERT_EQ(report["levels"].size(), 2u) << report.dump(1);
    for (const json& level : report["levels"]) {
        // The restart keeps the saved level: the tutorial again.
        EXPECT_EQ(level["index"], 0);
        EXPECT_EQ(level["result"], "failed");
        EXPECT_EQ(level["reason"], why);
        EXPECT_GT(level["duration"].get<double>(), 0);
    }
    EXPECT_EQ(report["totals"]["failed"], 2);
    EXPECT_EQ(report["totals"]["won"], 0);
}
