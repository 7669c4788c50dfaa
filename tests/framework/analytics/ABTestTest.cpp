// A/B groups from the device's stored random number, the test's share and
// its group count; overrides set on the device win until they are cleared,
// and both survive a restart.
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "framework/analytics/ABTest.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/Experiment.h"
#include "framework/core/DevicePrefs.h"

using namespace Brightloom;

// Checks how a stored random number turns into an A/B group and how an override replaces that
// group. The first two tests build ABTest and Experiment directly on a bare harness, while the
// later ones boot the framework and go through Analytics. Both sides meet in the device
// preferences, where "abr_" plus the name holds the number and "abcustom_" plus the name the
// override, so a test can plant or read either one.
TEST(ABTest, GroupComesFromTheStoredNumberShareAndCount) {
    engine::Harness h;
    struct Case {
        float percent;
        int groups;
        float r;
        int group;
        bool inTest;
    };
    // The groups fit rounding r / percent * groups up: 0.3 / 0.5 * 2 = 1.2 gives group 2, and 0.34
    // / 1 * 3 = 1.02 gives group 2 as well. An r equal to the share is already outside, even at a
    // share of 1.
    const Case cases[] = {
        {0.5f, 2, 0.1f, 1, true},  {0.5f, 2, 0.3f, 2, true},  {0.5f, 2, 0.7f, 0, false},
        {0.5f, 2, 0.0f, 0, true},  // r exactly 0: in the test, yet group 0
        {0.5f, 2, 0.5f, 0, false}, {1.0f, 3, 1.0f, 0, false}, {1.0f, 3, 0.34f, 2, true},
    };
    for (const Case& c : cases) {
        DevicePrefs::SetFloat("abr_t", c.r);
        DevicePrefs::SetInt("abcustom_t", -1);
        ABTest test(c.percent, "t", c.groups);
        EXPECT_EQ(test.GroupID(), c.group) << c.percent << " " << c.r;
        EXPECT_EQ(test.IsInTest(), c.inTest) << c.percent << " " << c.r;
    }
}

TEST(ABTest, TheNumberIsDrawnOnceAndKept) {
    engine::Harness h;
    ABTest first(0.5f, "drawn", 4);
    const float r = first.RandomNumber();
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
    // The default of -1 lies outside the number's range, so a key that was never written fails the
    // comparison.
    EXPECT_FLOAT_EQ(DevicePrefs::GetFloat("abr_drawn", -1), r);
    ABTest again(0.5f, "drawn", 4);
    EXPECT_FLOAT_EQ(again.RandomNumber(), r);

    Experiment experiment("exp", 0.5f);
    const float e = experiment.RandomNumber();
    EXPECT_FLOAT_EQ(DevicePrefs::GetFloat("expr_exp", -1), e);
    EXPECT_EQ(experiment.IsActive(), e < 0.5f);
}

TEST(ABTest, OverridesWinUntilClearedAndSurviveARestart) {
    // Declared before the harnesses, so it is destroyed after them and the folder lasts through
    // all three launches.
    analyticstest::TempDir device;
    analyticstest::BootOptions options;
    options.deviceDir = device.path;
    options.settings = R"({"type": "BrightloomSettings", "ABTestElements": [
        {"Name": "color", "Percent": 1, "GroupCount": 2}]})";
    {
        auto h = analyticstest::Boot(options);
        h->Step(2);
        DevicePrefs::SetFloat("abr_color", 0.2f);  // group 1
        // The number may have been read already during start-up; -1 drops the cached value so that
        // the 0.2 just stored is used: 0.2 / 1 * 2 = 0.4, group 1.
        Analytics::GetABTests()[0].randomNumberCache = -1;
        EXPECT_EQ(Analytics::GetGroupForABTest("color"), 1);
        Analytics::OverrideGroupForABTest("color", 3);  // more than its groups: ignored
        EXPECT_EQ(Analytics::GetGroupForABTest("color"), 1);
        Analytics::OverrideGroupForABTest("color", 0);  // outside the test while it stands
        EXPECT_EQ(Analytics::GetGroupForABTest("color"), 0);
        EXPECT_EQ(*Analytics::GetABTestParameters(), (ParameterMap{{"ab_color", 0}}));
        // -1 marks an unknown test, distinct from 0, which means outside a known one.
        EXPECT_EQ(Analytics::GetGroupForABTest("Color"), -1) << "names compare exactly";
        EXPECT_TRUE(h->Logs().Contains("AB Test not found: Color"));
    }
    {
        auto h = analyticstest::Boot(options);
        h->Step(2);
        EXPECT_EQ(Analytics::GetGroupForABTest("color"), 0) << "the override was kept";
        Analytics::ClearOverrideGroupForABTest("color");
        EXPECT_EQ(Analytics::GetGroupForABTest("color"), 1);
    }
    auto h = analyticstest::Boot(options);
    h->Step(2);
    EXPECT_EQ(Analytics::GetGroupForABTest("color"), 1) << "cleared stays cleared";
    // Clearing leaves -2 in the key instead of removing it, and that value does not act as an
    // override.
    EXPECT_EQ(DevicePrefs::GetInt("abcustom_color", 0), -2);
}

TEST(ABTest, StartedListThatIsNotAnArrayStartsEveryTestAgain) {
    analyticstest::TempDir device;
    analyticstest::BootOptions options;
    options.deviceDir = device.path;
    options.settings = R"({"type": "BrightloomSettings", "ABTestElements": [
        {"Name": "a", "Percent": 1, "GroupCount": 1}, {"Name": "b", "Percent": 1, "GroupCount": 1}]})";
    { analyticstest::Boot(options)->Step(2); }
    {
        auto h = analyticstest::Boot(options);
        // Written after the second start, so the third launch is the one that finds the broken
        // text.
        DevicePrefs::SetString("started_ab", "{not json");
    }
    auto h = analyticstest::Boot(options);
    h->Step(2);
    std::vector<std::string> types = analyticstest::PluginEventTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), "ab_start"), 2);
}
