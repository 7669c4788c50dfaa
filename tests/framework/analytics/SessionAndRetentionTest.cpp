// Sessions, install date and retention read the engine's wall clock: a new
// session opens with the first input after more than 300 s without one, and
// retention days are calendar days of the local time zone, each reported
// once, on the day itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "AnalyticsFixture.h"
#include "engine/harness/ZoneScope.h"
#include "engine/platform/WallClock.h"
#include "framework/analytics/Analytics.h"
#include "sdk/plugin/AnalyticsPlugin.h"

using namespace Brightloom;
using analyticstest::Boot;
using analyticstest::BootOptions;
using analyticstest::PluginEvents;
using analyticstest::PluginEventTypes;

namespace {

// 2026-12-23T10:00:00Z
constexpr double kStart = 1798020000;

using engine::ZoneScope;

void Touch(engine::Harness& h) {
    h.PointerDown(0.5f, 0.5f);
    h.Step();
    h.PointerUp();
    h.Step(2);
}

}  // namespace

TEST(Sessions, InputAfterMoreThan300IdleSecondsOpensANewSession) {
    BootOptions options;
    options.clock = kStart;
    auto h = Boot(options);
    h->Step(3);
    const std::string first = Analytics::SESSION_ID;
    ASSERT_EQ(first.size(), 32u);
    sdk::AnalyticsPlugin::Reset();

    struct Case {
        double idle;
        bool newSession;
    };
    for (const Case c : {Case{299, false}, Case{301, true}}) {
        const std::string before = Analytics::SESSION_ID;
        engine::WallClock::Advance(c.idle);
        EXPECT_EQ(Analytics::LastInteraction(), static_cast<int>(c.idle));
        Touch(*h);
        EXPECT_EQ(Analytics::SESSION_ID != before, c.newSession) << c.idle;
        EXPECT_EQ(Analytics::LastInteraction(), 0) << "the touch is the last input";
    }
    ASSERT_EQ(PluginEventTypes(), (std::vector<std::string>{"session_start"}));
    EXPECT_EQ(PluginEvents()[0]["sid"], Analytics::SESSION_ID);
    EXPECT_NE(Analytics::SESSION_ID, first);
}

TEST(Retention, CalendarDaysOfTheLocalZoneEachReportedOnce) {
    // New York: the install at 23:30 local is already the next day in UTC.
    ZoneScope zone("America/New_York");
    const double install = kStart + 18.5 * 3600;  // 2026-12-23T23:30:00-05:00
    analyticstest::TempDir device;
    struct Launch {
        double hoursAfterInstall;
        std::optional<int> retentionDay;
    };
    const Launch launches[] = {
        {0, std::nullopt},      // the install day
        {0.75, 1},              // 00:15 the next local day
        {5, std::nullopt},      // the same day again
        {48.75, 3},             // the third local day
        {72.75, std::nullopt},  // day 4: not a retention day
        {96.75, std::nullopt},  // day 5
        {145, 7},               // day 7, 00:30
        {313, 14},              // day 14, 00:30
        {338, std::nullopt},    // day 15
    };
    for (const Launch& l : launches) {
        BootOptions options;
        options.clock = install + l.hoursAfterInstall * 3600;
        options.deviceDir = device.path;
        auto h = Boot(options);
        h->Step(3);
        std::optional<int> sent;
        for (const auto& e : PluginEvents())
            if (e["type"] == "retention") sent = e["retention_day"].get<int>();
        EXPECT_EQ(sent, l.retentionDay) << l.hoursAfterInstall << " h after the install";
        EXPECT_EQ(Analytics::getInstallDate().day, 23);
        EXPECT_EQ(Analytics::getInstallDate().hour, 23);
    }
}
