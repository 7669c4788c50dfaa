// The target frame rate after start, a scene change, an ad's close and the
// return from background.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../advert/AdsFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Engine.h"
#include "framework/core/MnEvents.h"
#include "framework/utility/SetFrameRate.h"

using namespace Brightloom;
using adstest::AdsRun;
using adstest::AdsRunOptions;
using Loomkit::SetFrameRate;

namespace {

// A run booted once the display's refresh rate is set, as the window sets it.
AdsRunOptions NotBooted() {
    AdsRunOptions o;
    o.boot = false;
    return o;
}

}  // namespace

TEST(SetFrameRate, TheGameTargetsTheDisplaysRefreshRateOrSixtyWhenItReportsNone) {
    struct Case {
        int hertz;
        int expected;
    };
    // A display that reports 0 hertz gives no usable rate, so the target falls back to 60.
    for (const Case& c : std::vector<Case>{{120, 120}, {90, 90}, {0, 60}}) {
        AdsRun run(NotBooted());
        // The refresh rate has to be known before Boot, because the initial target is derived from
        // it during startup.
        engine::Screen::SetRefreshRate(c.hertz);
        run.Boot();
        run.StepSeconds(0.1);
        EXPECT_EQ(engine::Application::TargetFrameRate(), c.expected) << c.hertz;
        EXPECT_EQ(SetFrameRate::TargetFrameRate(), c.expected);
        // The log must show the chosen rate once, so a repeated initialisation would fail here.
        EXPECT_EQ(run.Logged("InitFrameRate:" + std::to_string(c.expected)).size(), 1u);
    }
}

TEST(SetFrameRate, TheTargetComesBackAfterASceneChangeAnAdsCloseAndTheReturnFromBackground) {
    struct Moment {
        std::string name;
        std::function<void(AdsRun&)> happen;
    };
    const std::vector<Moment> moments = {
        {"scene change",
         [](AdsRun& run) {
             engine::SceneManager::LoadSceneFromJson(R"({"name": "Next", "objects": []})", "Next");
             run.StepSeconds(0.1);
         }},
        {"interstitial closed", [](AdsRun&) { MnEvents::OnClose_Interstitial.Invoke(false); }},
        {"rewarded closed", [](AdsRun&) { MnEvents::OnClose_Rewarded.Invoke(true); }},
        {"back from background",
         [](AdsRun& run) {
             run.h.Pause(true);
             run.h.Pause(false);
             run.StepSeconds(0.1);
         }},
    };
    // Each moment gets its own run, so a target restored by one cannot hide a failure in the next.
    // The two ad rows run no step, which means the target must be back when the event's Invoke
    // returns. The scene change and the return from background are given 0.1 seconds.
    for (const Moment& m : moments) {
        AdsRun run(NotBooted());
        engine::Screen::SetRefreshRate(120);
        run.Boot();
        run.StepSeconds(0.1);
        // Goes straight to the engine and past SetFrameRate, as other code changing the target
        // would. With 30 in force, reading 120 afterwards proves that the moment restored it.
        engine::Application::SetTargetFrameRate(30);
        m.happen(run);
        EXPECT_EQ(engine::Application::TargetFrameRate(), 120) << m.name;
    }
}

TEST(SetFrameRate, TheSetterChangesAtMostOnceASecondAndOnlyToANewValue) {
    AdsRun run;
    // Lets startup finish, so that the target read next is the settled one.
    run.StepSeconds(2);
    const int start = engine::Application::TargetFrameRate();
    SetFrameRate::SetTargetFrameRate(start);
    // Still -1, so neither startup nor a request for the current value has started the one-second
    // wait.
    EXPECT_EQ(SetFrameRate::timeSetFrameRate, -1) << "the same value changes nothing";
    SetFrameRate::SetTargetFrameRate(30);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    EXPECT_EQ(SetFrameRate::TargetFrameRate(), 30);
    // This is a new value, but no time has passed since the change to 30, so it is turned down.
    SetFrameRate::SetTargetFrameRate(45);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30) << "within a second of the last";
    // 1.1 seconds is just over the limit, so the same request now goes through.
    run.StepSeconds(1.1);
    SetFrameRate::SetTargetFrameRate(45);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 45);
}
