/*
 * Drives the LoomApp hub through a harnessed engine and reads back its static state. The tests
 * register callbacks on the stage and event lists, call the start-up entry points by hand or boot
 * the engine, and compare a journal of what ran with the expected order. Others check that one hub
 * object survives, and that pausing saves and restores the engine's time scale and volume. Those
 * two values and the hub pointer are static, so tests set them up explicitly and put the volume
 * back to 1 after changing it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/base/Time.h"
#include "engine/core/SceneManager.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomApp.h"

using namespace Brightloom;
using engine::Task;

namespace {

// Find returns a single object and so can't reveal a duplicate; this walks the root objects of the
// scenes instead. Children are not visited, and roots already marked for destruction don't count.
int CountNamed(const std::string& name) {
    int count = 0;
    engine::SceneManager::ForEachScene([&](engine::Scene& scene) {
        for (auto& root : scene.Roots())
            if (root->GetName() == name && !root->IsDestroyPending()) ++count;
    });
    return count;
}

// The entry is written during the call itself and the returned task is already complete, so a
// stage that runs it has nothing to wait for.
Task<void> Record(std::vector<std::string>& journal, std::string entry) {
    journal.push_back(std::move(entry));
    return Task<void>::CompletedTask();
}

}  // namespace

TEST(LoomApp, TheHubObjectIsCreatedOnceAndSurvivesSceneLoads) {
    engine::Harness h;
    LoomApp::BeforeSceneLoad();
    ASSERT_TRUE(LoomApp::ins);
    engine::SceneObject* app = engine::SceneObject::Find("Brightloom.App");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(&LoomApp::ins->Owner(), app);
    EXPECT_TRUE(app->IsActiveSelf());

    LoomApp::BeforeSceneLoad();  // runs InitInstance again
    EXPECT_EQ(CountNamed("Brightloom.App"), 1);

    // The frame after the load gives deferred destruction a chance to happen, so the pointer
    // comparison would notice a hub that went away with its scene.
    h.LoadScene(R"({"name": "Other", "objects": [{"name": "Thing"}]})");
    h.Step();
    EXPECT_EQ(engine::SceneObject::Find("Brightloom.App"), app);
    EXPECT_TRUE(LoomApp::ins);
}

TEST(LoomApp, AHubPlacedInASceneRemovesItsObjectWhenItWakes) {
    engine::Harness h;
    std::vector<std::string> journal;
    // Registered before either hub exists. If the placed hub also reached its start, the journal
    // would hold "start" twice.
    LoomApp::InitOnStart.Register(true, [&](std::any) { return Record(journal, "start"); });
    LoomApp::BeforeSceneLoad();
    LoomApp* kept = LoomApp::ins.Get();

    engine::SceneObject& placed =
        h.Instantiate(R"({"name": "Placed", "components": [{"type": "LoomApp"}]})");
    // The reference is usable here because the object is only switched off so far. After the steps
    // it has been freed, so the later checks look it up by name.
    EXPECT_FALSE(placed.IsActiveSelf()) << "out of play at once";
    h.Step(2);
    EXPECT_EQ(engine::SceneObject::Find("Placed"), nullptr);
    EXPECT_EQ(CountNamed("Placed"), 0) << "freed at the end of the frame";
    EXPECT_EQ(LoomApp::ins.Get(), kept);
    EXPECT_EQ(journal, std::vector<std::string>{"start"}) << "only the kept hub starts";
}

TEST(LoomApp, PauseAndFocusChangesAreForwardedWithTheirFlag) {
    engine::Harness h;
    std::vector<std::string> journal;
    LoomApp::OnApplication_Pause.Register(
        true, [&](bool v) { return Record(journal, std::string("pause:") + (v ? "1" : "0")); });
    LoomApp::OnApplication_Focus.Register(
        true, [&](bool v) { return Record(journal, std::string("focus:") + (v ? "1" : "0")); });
    LoomApp::BeforeSceneLoad();
    h.Pause(true);
    h.Pause(false);
    h.Focus(false);
    h.Focus(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"pause:1", "pause:0", "focus:0", "focus:1"}));
}

TEST(LoomApp, AStageWhoseFirstOrderWaitsHandsControlBackAtOnce) {
    engine::Harness h;
    std::vector<std::string> journal;
    // Order 0 waits two frames and order 1 may start only when that wait is over. AfterSceneLoad
    // still returns at once, which is why the journal is empty before the steps and holds "later"
    // after two of them.
    LoomApp::InitAfterSceneLoad.Register(
        true, [](std::any) { return ExtTask::WaitFrames(2); }, "Client", 0);
    LoomApp::InitAfterSceneLoad.Register(
        true, [&](std::any) { return Record(journal, "later"); }, "Client", 1);
    LoomApp::AfterSceneLoad();
    EXPECT_TRUE(journal.empty());
    h.Step(2);
    EXPECT_EQ(journal, std::vector<std::string>{"later"});
}

TEST(LoomApp, SetPauseRemembersTimeScaleAndVolumeOfTheFirstPause) {
    struct Case {
        // In the first case the first pause remembers 0.5 and 0.7 and sets both values to 0. The
        // second pause must not remember those zeros, or the resume would leave the game frozen
        // and silent.
        std::string name;
        std::vector<bool> calls;
        float expectedTimeScale, expectedVolume;
    };
    // Each case starts from time scale 0.5 and volume 0.7, after the hub
    // object was created (remembered values 1 and 1).
    const std::vector<Case> cases = {
        {"pause twice, resume", {true, true, false}, 0.5f, 0.7f},
        {"pause, resume, resume", {true, false, false}, 0.5f, 0.7f},
        {"resume without a pause", {false}, 1.0f, 1.0f},
        {"pause only", {true}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        engine::Harness h;
        // Must come before the two assignments: creating the hub leaves 1 and 1 as the remembered
        // values, which is what a resume without a pause then applies over 0.5 and 0.7.
        LoomApp::BeforeSceneLoad();
        engine::Time::timeScale = 0.5f;
        engine::AudioListener::volume = 0.7f;
        for (bool call : c.calls) LoomApp::SetPause(call);
        // Exact float comparison works because the values are stored and put back without
        // arithmetic.
        EXPECT_EQ(engine::Time::timeScale, c.expectedTimeScale) << c.name;
        EXPECT_EQ(engine::AudioListener::volume, c.expectedVolume) << c.name;
        engine::AudioListener::volume = 1;
    }
}

// With the volume at 0 beforehand, pausing has nothing to bring back, so the resume leaves it at 0
// while the time scale goes 1, 0, 1.
TEST(LoomApp, APlayerWhoMutedTheGameStaysMutedAfterAPause) {
    engine::Harness h;
    LoomApp::BeforeSceneLoad();
    engine::AudioListener::volume = 0;
    LoomApp::SetPause(true);
    LoomApp::SetPause(true);
    LoomApp::SetPause(false);
    EXPECT_EQ(engine::AudioListener::volume, 0.0f);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // Unmuted again, the next pause gives the volume back.
    engine::AudioListener::volume = 0.6f;
    // The earlier muted pause must leave nothing behind that stops 0.6 from being remembered now.
    LoomApp::SetPause(true);
    LoomApp::SetPause(false);
    EXPECT_EQ(engine::AudioListener::volume, 0.6f);
    engine::AudioListener::volume = 1;
}

TEST(LoomApp, ASecondResumeChangesNothing) {
    engine::Harness h;
    LoomApp::BeforeSceneLoad();
    LoomApp::SetPause(true);
    LoomApp::SetPause(false);
    engine::Time::timeScale = 0.3f;
    engine::AudioListener::volume = 0.4f;
    // The first resume used up the remembered values and left them at 0, which a resume takes as
    // nothing to restore. So 0.3 and 0.4, set in between, stay.
    LoomApp::SetPause(false);
    EXPECT_EQ(engine::Time::timeScale, 0.3f);
    EXPECT_EQ(engine::AudioListener::volume, 0.4f);
    EXPECT_EQ(LoomApp::oldTimeScale, 0.0f);
    EXPECT_EQ(LoomApp::oldVolume, 0.0f);
    engine::AudioListener::volume = 1;
}

TEST(LoomApp, ThePlatformTargetIsAndroid) {
    EXPECT_EQ(LoomApp::platformTarget(), static_cast<int>(engine::RuntimePlatform::Android));
}

TEST(LoomApp, AttachingTwiceRunsEachStageOnce) {
    engine::HarnessOptions options;
    // Booting is held back so that the registration and both attach calls are in place before the
    // start-up points run. Start-up work hooked up twice would put "stage" in the journal twice.
    options.boot = false;
    engine::Harness h(options);
    std::vector<std::string> journal;
    LoomApp::InitAfterAssembliesLoaded.Register(true,
                                                [&](std::any) { return Record(journal, "stage"); });
    LoomApp::AttachToEngine();
    LoomApp::AttachToEngine();
    h.Boot();
    EXPECT_EQ(journal, std::vector<std::string>{"stage"});
    EXPECT_EQ(engine::SceneObject::Find("Brightloom.App"), &LoomApp::ins->Owner());
}
