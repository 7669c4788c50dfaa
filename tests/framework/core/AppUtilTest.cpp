/*
 * Exercises the start-up, tick, safe area and focus behaviour of AppUtil on an engine whose frames
 * the tests step by hand. The fixture leaves the engine unbooted, so each test calls Boot first,
 * which attaches the framework and then boots. Handlers added to the static events run inside the
 * harness steps that follow, and the tests compare what those handlers recorded with the frames or
 * seconds stepped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/base/Time.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "framework/core/AppUtil.h"
#include "framework/core/LoomApp.h"

using namespace Brightloom;
namespace fs = std::filesystem;

namespace {

// Boots with the framework attached, so AppUtil registers and its stage
// handler runs too.
struct AppUtilBooted : ::testing::Test {
    // The constructor must not boot: LoomApp has to be attached before the start-up that its
    // registration takes part in.
    engine::Harness h{[] {
        engine::HarnessOptions o;
        o.boot = false;
        return o;
    }()};
    void Boot() {
        LoomApp::AttachToEngine();
        h.Boot();
    }
};

}  // namespace

TEST_F(AppUtilBooted, TheSaveFolderExistsFromStartUp) {
    Boot();
    EXPECT_TRUE(fs::is_directory(fs::path(h.DataDir()) / "LoomSave"));
}

TEST_F(AppUtilBooted, CallUpdateIsRaisedOncePerFrameWithTheFrameDelta) {
    Boot();
    std::vector<float> deltas;
    std::vector<uint64_t> frames;
    AppUtil::CallUpdate.Add([&](float dt) {
        deltas.push_back(dt);
        frames.push_back(engine::Time::frameCount);
    });
    h.Step(5);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3, 4, 5}))
        << "one tick loop, even though the stage handler asked to start the loops again";
    for (float dt : deltas) EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
}

TEST_F(AppUtilBooted, AFailingTickSubscriberIsLoggedAndTheTicksGoOn) {
    Boot();
    int calls = 0;
    AppUtil::CallUpdate.Add([](float) { throw std::runtime_error("tick broke"); });
    h.Step(2);
    // Drops the throwing handler, so the two logged exceptions belong to the two steps before it
    // and the next three steps can only count.
    AppUtil::CallUpdate.Clear();
    AppUtil::CallUpdate.Add([&](float) { ++calls; });
    h.Step(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(h.Logs().Count(engine::LogType::Exception), 2u);
}

TEST_F(AppUtilBooted, SafeAreaChangesAreReportedWithinAboutASecond) {
    Boot();
    int changes = 0;
    AppUtil::CallSafeAreaChange.Add([&] { ++changes; });
    h.StepSeconds(0.9);
    EXPECT_EQ(changes, 0) << "the first check comes a second after start";
    h.StepSeconds(0.2);
    EXPECT_EQ(changes, 1) << "the first check always differs from the all-zero start";
    EXPECT_EQ(AppUtil::lastSafeArea, engine::Screen::SafeArea());

    h.StepSeconds(3);
    EXPECT_EQ(changes, 1) << "no change, no event";

    const engine::Rect rotated{0, 80, 1920, 1000};
    engine::Screen::SetSafeArea(rotated);
    // At 1.1 s the span exceeds the one-second interval, so a check falls inside it; a further
    // check would find the same rectangle and raise nothing.
    h.StepSeconds(1.1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(AppUtil::lastSafeArea, rotated);
}

TEST_F(AppUtilBooted, HasFocusStaysTrueWhileTheApplicationIsOutOfFocus) {
    Boot();
    h.Focus(false);
    h.Step(1);
    EXPECT_FALSE(engine::Application::IsFocused()) << "the engine saw the focus loss";
    EXPECT_TRUE(AppUtil::HasFocus()) << "on a device the framework always reports focus";
    h.Focus(true);
}
