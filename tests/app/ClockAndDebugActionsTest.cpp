// The input script's clock and debug actions: a clock action moves the
// device's wall clock forward (days included) at its time; a debug action
// presses a registered debug option at its time, and an option that is not
// registered stops the run with an error naming the category and the name.
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "app/InputScript.h"
#include "engine/base/DataError.h"
#include "engine/base/DebugOptions.h"
#include "engine/base/Time.h"
#include "engine/harness/Harness.h"
#include "engine/platform/WallClock.h"

using namespace engine;

namespace {

// A fixed start lets the expected times below be written as plain sums.
constexpr double kStart = 1798020000;  // 2026-12-23T10:00:00Z

// Replays the script frame by frame, as the program does.
void Play(Harness& h, app::InputScript& script, double untilSeconds) {
    // The script is played at the current time before the frame moves that time on. The loop
    // therefore ends on the first frame at or after `untilSeconds`, with actions due at that last
    // frame not yet played.
    while (Time::unscaledTime < untilSeconds) {
        script.PlayUntil(Time::unscaledTime);
        h.Step();
    }
}

}  // namespace

TEST(ClockAction, MovesTheWallClockForwardAtItsTime) {
    Harness h({.frameTime = 0.1});
    WallClock::SetNow(kStart);
    auto script = app::InputScript::FromText(R"([
        {"at": 0.5, "action": "clock", "advance": 3600},
        {"at": 1.0, "action": "clock", "advance": 172800}])",
                                             "days.json");
    // Limits halfway between frames keep rounding from adding or losing a frame. With 0.1 s
    // frames, 0.45 stops at 0.5: the script was last played at 0.4, so the first advance is still
    // to come and the clock shows just the 0.5 s that passed.
    Play(h, script, 0.45);
    EXPECT_NEAR(WallClock::UnixSeconds(), kStart + 0.5, 1e-6);
    // The frame at 0.5 now plays the advance of 3600, and the run stops at 1.0 with the second one
    // still waiting.
    Play(h, script, 0.95);
    EXPECT_NEAR(WallClock::UnixSeconds(), kStart + 3600 + 1.0, 1e-6);
    // The advance of 172800, two days, is played at 1.0 and adds to the first; the run ends at
    // 1.6.
    Play(h, script, 1.55);
    EXPECT_NEAR(WallClock::UnixSeconds(), kStart + 3600 + 172800 + 1.6, 1e-6);
    EXPECT_EQ(WallClock::LocalDaysSince(kStart), 2);
}

TEST(DebugAction, PressesARegisteredOptionOnceAtItsTime) {
    Harness h({.frameTime = 0.1});
    std::vector<double> pressedAt;
    DebugOptions::AddContainer(
        {{"ADVERT", "ShowRewarded", [&] { pressedAt.push_back(Time::unscaledTime); }}});
    auto script = app::InputScript::FromText(
        R"([{"at": 0.3, "action": "debug", "category": "ADVERT", "name": "ShowRewarded"}])",
        "debug.json");
    Play(h, script, 1.0);
    // ASSERT guards the index below, which would be out of range had the option not been pressed.
    // The run goes on to 1.0, so a repeated press would show in the count.
    ASSERT_EQ(pressedAt.size(), 1u);
    EXPECT_NEAR(pressedAt[0], 0.3, 1e-6);
    EXPECT_TRUE(script.Finished());
}

TEST(DebugAction, AnUnregisteredOptionIsAnErrorNamingBoth) {
    Harness h({.frameTime = 0.1});
    DebugOptions::AddContainer({{"ADVERT", "ShowRewarded", [] {}}});
    // The script loads without complaint: whether an option is registered is checked when its
    // action is played. The first action is valid, so the error's place "/1" shows that the
    // failing action is named by its index from 0.
    auto script = app::InputScript::FromText(R"([
        {"at": 0.1, "action": "debug", "category": "ADVERT", "name": "ShowRewarded"},
        {"at": 0.2, "action": "debug", "category": "ADVERT", "name": "ShowOfferwal"}])",
                                             "typo.json");
    try {
        Play(h, script, 1.0);
        // Reached just when Play returns without throwing.
        ADD_FAILURE() << "the unknown option was pressed";
    } catch (const DataError& e) {
        EXPECT_EQ(e.File(), "typo.json");
        EXPECT_EQ(e.Where(), "/1");
        EXPECT_EQ(e.Detail(),
                  "no debug option \"ShowOfferwal\" in category \"ADVERT\" is registered");
    }
}

// The place tells the two kinds of mistake apart: a missing field is reported at its action, "/0",
// while a wrong or unknown one is reported at the field itself, such as "/0/advance".
TEST(ClockAndDebugActions, BadFieldsAreRefusedWhenTheScriptLoads) {
    struct Case {
        const char* text;
        const char* where;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"at": 1, "action": "clock"}])", "/0", "missing field \"advance\""},
        {R"([{"at": 1, "action": "clock", "advance": -5}])", "/0/advance",
         "expected seconds of 0 or more"},
        {R"([{"at": 1, "action": "clock", "advance": "1d"}])", "/0/advance",
         "expected seconds of 0 or more"},
        {R"([{"at": 1, "action": "clock", "advance": 1, "name": "x"}])", "/0/name",
         "unknown field \"name\""},
        {R"([{"at": 1, "action": "debug", "name": "ShowRewarded"}])", "/0",
         "missing field \"category\""},
        {R"([{"at": 1, "action": "debug", "category": "ADVERT", "name": ""}])", "/0/name",
         "expected the debug option's name"},
        {R"([{"at": 1, "action": "debug", "category": 3, "name": "X"}])", "/0/category",
         "expected the debug option's category"},
    };
    for (const auto& c : cases) {
        try {
            app::InputScript::FromText(c.text, "bad.json");
            // ADD_FAILURE doesn't leave the test, so the remaining texts are still tried.
            ADD_FAILURE() << c.text;
        } catch (const DataError& e) {
            EXPECT_EQ(e.Where(), c.where) << c.text;
            // Looks for the message within the detail, so more text around it is accepted, while
            // the place above has to match exactly.
            EXPECT_NE(e.Detail().find(c.message), std::string::npos) << e.what();
        }
    }
}

// The same error seen from outside: the program ends with exit code 1, and its error output joins
// the script's name, the place and the detail into one line.
TEST(ClockAndDebugActions, TheProgramStopsAtAnUnregisteredDebugOption) {
    apptest::ProgramRun p;
    p.Write("debug.json",
            R"([{"at": 0.2, "action": "debug", "category": "BrightLoom", "name": "NoSuch"}])");
    auto r = p.Run(apptest::DemoRun(
        {"--script", "debug.json", "--seconds", "2", "--clock", "2026-12-23T10:00:00Z"}));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("arvelle: bad input script: debug.json: /0: no debug option \"NoSuch\" in "
                         "category \"BrightLoom\" is registered"),
              std::string::npos)
        << r.err;
}
