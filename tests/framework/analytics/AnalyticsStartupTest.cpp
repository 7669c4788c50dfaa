// The analytics start-up on a device: the first launch reports its A/B
// tests, the install, the session and the advertising id, in that order, to
// the plugin and the event log; a later launch reports only what changed.
#include <gtest/gtest.h>

#include "AnalyticsFixture.h"
#include "engine/platform/AndroidBridge.h"
#include "framework/analytics/Analytics.h"
#include "framework/analytics/AnalyticsParameters.h"
#include "framework/core/DevicePrefs.h"
#include "sdk/plugin/AnalyticsPlugin.h"

using namespace Brightloom;
using analyticstest::Boot;
using analyticstest::BootOptions;
using analyticstest::PluginEvents;
using analyticstest::PluginEventTypes;

namespace {
// Boots the framework, steps a few frames and compares the events the plugin received, in order,
// with what that launch should report. Tests of a later launch boot twice on one device folder:
// the first run leaves its install id, started tests and advertising id behind, and the second is
// judged against them. They empty the plugin between the second Boot and its first step, so only
// events sent while stepping are compared.
const char* kTwoTests = R"({"type": "BrightloomSettings", "ABTestElements": [
    {"Name": "color", "Percent": 1, "GroupCount": 2},
    {"Name": "speed", "Percent": 0, "GroupCount": 3}]})";
}

TEST(AnalyticsStartup, FirstLaunchSendsAbStartsInstallSessionAndIdInOrder) {
    BootOptions options;
    options.settings = kTwoTests;
    auto h = Boot(options);
    h->Step(3);

    EXPECT_EQ(PluginEventTypes(), (std::vector<std::string>{"ab_start", "ab_start", "install",
                                                            "session_start", "idfaCollected"}));
    auto events = PluginEvents();
    // Stops the test before the fixed indexes below could read past the end.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0]["ab_name"], "color");
    EXPECT_EQ(events[1]["ab_name"], "speed");
    EXPECT_EQ(events[1]["ab_variant"], 0) << "share 0: outside the test";
    EXPECT_EQ(events[4]["idfa"], "00000000-0000-0000-0000-000000000000");

    // Every event carries the groups first, the standard fields, the
    // endpoint's version and the type last.
    for (const auto& e : events) {
        // Relies on engine::Json keeping the order in which keys were sent; in sorted order
        // "ab_name" would stand between "ab_color" and "ab_speed".
        std::vector<std::string> keys;
        for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
        ASSERT_GE(keys.size(), 14u);
        EXPECT_EQ(keys[0], "ab_color");
        EXPECT_EQ(keys[1], "ab_speed");
        EXPECT_EQ(keys.back(), "type");
        EXPECT_EQ(e["api"], 11);
        EXPECT_EQ(e["os"], "android");
        EXPECT_EQ(e["os_version"], engine::AndroidBridge::kDefaultSdkInt);
        EXPECT_EQ(e["iid"], Analytics::InstallID());
        EXPECT_EQ(e["sid"], Analytics::SESSION_ID);
        EXPECT_EQ(e["event_id"].get<std::string>().size(), 36u);
    }
    EXPECT_NE(events[0]["event_id"], events[1]["event_id"]);
    // The events carry api 11 while the shared defaults still hold 1: the endpoint puts its own
    // version into what it sends and must leave the defaults alone.
    EXPECT_EQ(AnalyticsParameters::defaultParameters.Find("api")->Get(), ParameterValue(1).Get());
    EXPECT_TRUE(Analytics::IsNewInstallSession);
}

TEST(AnalyticsStartup, ALaterLaunchReportsTheSessionAndOnlyWhatChanged) {
    analyticstest::TempDir device;
    BootOptions options;
    options.settings = kTwoTests;
    options.deviceDir = device.path;
    std::string installId;
    {
        auto h = Boot(options);
        h->Step(3);
        installId = Analytics::InstallID();
    }
    // Against the first launch, "color" stays, "speed" is gone and "shape" is new.
    options.settings = R"({"type": "BrightloomSettings", "ABTestElements": [
        {"Name": "color", "Percent": 1, "GroupCount": 2},
        {"Name": "shape", "Percent": 1, "GroupCount": 1}]})";
    auto h = Boot(options);
    sdk::AnalyticsPlugin::Reset();
    h->Step(3);
    // One start for "shape", then one end for "speed". The unchanged "color", the install and the
    // advertising id are not reported again.
    EXPECT_EQ(PluginEventTypes(),
              (std::vector<std::string>{"ab_start", "ab_end", "session_start"}));
    auto events = PluginEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["ab_name"], "shape");
    // A share of 1 with a single group leaves only group 1.
    EXPECT_EQ(events[0]["ab_variant"], 1);
    EXPECT_EQ(events[1]["ab_name"], "speed");
    EXPECT_EQ(events[2]["iid"], installId);
    EXPECT_FALSE(Analytics::IsNewInstallSession);
    // The stored list now matches the current settings: "shape" was added and "speed" dropped, so
    // the next launch would not end "speed" a second time.
    EXPECT_EQ(DevicePrefs::GetString("started_ab", ""), R"(["color","shape"])");
}

TEST(AnalyticsStartup, AFailedOrNullAdvertisingIdLeavesTheRestOfTheStartUp) {
    struct Case {
        const char* what;
        engine::JavaStaticMethod method;
        bool warns;
        std::vector<std::string> sent;
    };
    // Both cases must still reach "retention", which comes after the id in the order, so a failing
    // id request may not cut the start-up short.
    const Case cases[] = {
        {"throws",
         [](const std::vector<engine::JavaValue>&) -> engine::JavaValue {
             throw engine::AndroidBridgeError("no play services");
         },
         true,
         {"session_start", "retention"}},
        // No id any more: reported once as an empty one, like an empty answer.
        {"null",
         [](const std::vector<engine::JavaValue>&) { return engine::JavaValue{}; },
         false,
         {"session_start", "idfaCollected", "retention"}},
    };
    for (const Case& c : cases) {
        analyticstest::TempDir device;
        BootOptions options;
        options.deviceDir = device.path;
        options.clock = 1798020000;  // 2026-12-23T10:00:00Z
        { Boot(options)->Step(3); }
        // One day later, 86400 seconds after the install, which is what brings the "retention"
        // event into both lists.
        options.clock = *options.clock + 86400;
        // Replaces the Java method only for the second launch and before any module runs. The
        // first launch got the default answer, so the null of the second is a change and is sent,
        // while a thrown error sends no id event.
        options.early = [&c] {
            engine::AndroidBridge::SetStaticMethod(sdk::AnalyticsPlugin::kClassName,
                                                   "getAdvertisingID", c.method);
        };
        auto h = Boot(options);
        sdk::AnalyticsPlugin::Reset();
        h->Step(3);
        EXPECT_EQ(PluginEventTypes(), c.sent) << c.what;
        // The warning belongs to the throwing case alone; a null answer must pass without one.
        EXPECT_EQ(h->Logs().Contains("Analytics:getAdvertisingID:"), c.warns) << c.what;
    }
}
