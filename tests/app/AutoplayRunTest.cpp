// The autoplay end to end: a headless run from a device's first start plays
// the tutorial and the first two levels by itself, and its report and plot
// say what happened.
#include <gtest/gtest.h>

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

}  // namespace

TEST(Autoplay, FinishesTheTutorialAndTheFirstTwoLevels) {
    ProgramRun p;
    auto r =
        p.Run({"--headless", "--autoplay", "--levels", "3", "--seed", "1", "--data-dir", "data",
               "--cache-dir", "cache", "--report", "r.json", "--report-plot", "r.png"});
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
    EXPECT_EQ(totals["upgradesBought"], bought);
    EXPECT_EQ(totals["moneySpent"], spent);
    EXPECT_NEAR(totals["duration"].get<double>(), duration, 0.01);

    EXPECT_EQ(PngSize(p.Read("r.png")), (std::pair<uint32_t, uint32_t>{1200, 700}));
}
