// The device's wall clock: headless it starts where it is told and advances
// with the virtual clock, moves forward on request, and its local date
// follows the time zone in TZ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/base/Time.h"
#include "engine/harness/Harness.h"
#include "engine/harness/ZoneScope.h"
#include "engine/platform/WallClock.h"

using namespace engine;

namespace {

// 2026-12-23T10:00:00Z
constexpr double kStart = 1798020000;

}  // namespace

TEST(WallClock, HeadlessStartsAtTheGivenMomentAndAdvancesWithTheVirtualClock) {
    Harness h({.frameTime = 0.25, .boot = false});
    h.Boot();
    WallClock::Boot(true, kStart);
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), kStart);
    h.Step(6);  // 1.5 s of virtual time
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), kStart + 1.5);
    EXPECT_EQ(WallClock::UnixTime(), static_cast<int64_t>(kStart) + 1);

    // Forward by two days and a bit; the clock keeps running from there.
    WallClock::Advance(2 * 86400 + 30);
    h.Step(2);
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), kStart + 2 * 86400 + 32);
    // Never backwards.
    WallClock::Advance(-100);
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), kStart + 2 * 86400 + 32);
}

TEST(WallClock, EngineBootTakesTheStartFromTheConfiguration) {
    Harness h({.boot = false});
    EngineConfig config;
    config.headless = true;
    config.dataDir = h.DataDir();
    config.cacheDir = h.CacheDir();
    config.consoleLog = false;
    config.wallClockStart = kStart;
    // An engine-only scene: the game's first scene needs the game's types.
    std::filesystem::create_directories(h.DataDir());
    config.firstScene = h.DataDir() + "/Empty.json";
    std::ofstream(config.firstScene) << R"({"objects": []})";
    Engine::Boot(config);
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), kStart);
    h.Step(60);
    EXPECT_NEAR(WallClock::UnixSeconds(), kStart + 1, 1e-9);
}

TEST(WallClock, LocalDateChangesAtLocalMidnightInTheZoneOfTZ) {
    // Nine hours east of UTC, no daylight saving.
    ZoneScope zone("JST-9");
    Harness h({.frameTime = 1.0});
    auto start = WallClock::ParseIso8601("2026-12-23T23:59:30");
    ASSERT_TRUE(start);
    // 14:59:30 UTC.
    EXPECT_DOUBLE_EQ(*start, kStart + 4 * 3600 + 59 * 60 + 30);
    WallClock::SetNow(*start);

    LocalDateTime before = WallClock::LocalNow();
    EXPECT_EQ(std::make_tuple(before.year, before.month, before.day, before.hour),
              std::make_tuple(2026, 12, 23, 23));
    EXPECT_EQ(before.utcOffset, 9 * 3600);

    h.Step(29);
    EXPECT_EQ(WallClock::LocalNow().day, 23);
    EXPECT_EQ(WallClock::LocalDaysSince(*start), 0);
    h.Step(1);  // 00:00:00 local, 15:00 UTC of the same UTC day
    LocalDateTime after = WallClock::LocalNow();
    EXPECT_EQ(std::make_tuple(after.month, after.day, after.hour, after.minute),
              std::make_tuple(12, 24, 0, 0));
    EXPECT_EQ(WallClock::LocalDaysSince(*start), 1);

    // Days skipped with an advance count as whole calendar days.
    WallClock::Advance(3 * 86400);
    EXPECT_EQ(WallClock::LocalNow().day, 27);
    EXPECT_EQ(WallClock::LocalDaysSince(*start), 4);
    EXPECT_EQ(WallClock::FormatIso8601Local(WallClock::UnixSeconds()), "2026-12-27T00:00:00+09:00");
}

TEST(WallClock, ParsesIso8601WithAndWithoutOffsetAndRefusesTheRest) {
    ZoneScope zone("UTC0");
    struct Case {
        const char* text;
        std::optional<double> unix;
    };
    const Case cases[] = {
        {"2026-12-23T10:00:00", kStart},  // local, here UTC
        {"2026-12-23T10:00:00Z", kStart},
        {"2026-12-23T11:00:00+01:00", kStart},
        {"2026-12-23T05:00:00-0500", kStart},
        {"2026-12-23T12:00:00+02", kStart},
        {"2026-12-23T10:00:00.25Z", kStart + 0.25},
        {"2024-02-29T00:00:00Z", 1709164800},
        {"1970-01-01T00:00:00Z", 0},
        {"2026-02-29T00:00:00Z", std::nullopt},  // not a leap year
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-12-23T24:00:00Z", std::nullopt},
        {"2026-12-23 10:00:00", std::nullopt},
        {"2026-12-23", std::nullopt},
        {"2026-12-23T10:00:00+1", std::nullopt},
        {"2026-12-23T10:00:00Q", std::nullopt},
        {"2026-12-23T10:00:00.Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WallClock::ParseIso8601(c.text), c.unix) << c.text;
}

TEST(WallClock, AWindowRunReadsTheMachineClockPlusAdvances) {
    Harness h;
    WallClock::Boot(false, std::nullopt);
    const double machine = WallClock::UnixSeconds();
    h.Step(600);  // ten virtual seconds do not move the machine's clock
    EXPECT_LT(WallClock::UnixSeconds() - machine, 5.0);
    WallClock::Advance(86400);
    EXPECT_GT(WallClock::UnixSeconds() - machine, 86400.0 - 1);
}
