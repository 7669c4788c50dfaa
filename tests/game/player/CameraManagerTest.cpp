/*
 * Checks that raising a game phase changes which camera rig is live, and that the brain blends
 * over to it. The manager acts through rig priorities, so the tests compare both the brain's
 * active rig and the priorities behind that choice. A frame is stepped after each phase so the
 * brain can pick up the change.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/SceneObject.h"

using namespace Arvelle::core;
using runnertest::Raise;
using runnertest::RunnerFixture;

namespace {

const char* kCameras = R"(
    { "name": "Main", "components": [ { "type": "Camera" }, { "type": "CameraBrain", "blendTime": 0.5 } ] },
    { "name": "Rigs", "components": [ { "type": "CameraManager",
        "_start": { "ref": "Start" }, "_run": { "ref": "Run" },
        "_finihrun": { "ref": "FinishRun" }, "_finih": { "ref": "Finish" } } ],
      "children": [
        { "name": "Start", "components": [ { "type": "CameraRig" } ] },
        { "name": "Run", "components": [ { "type": "CameraRig" } ] },
        { "name": "FinishRun", "components": [ { "type": "CameraRig" } ] },
        { "name": "Finish", "components": [ { "type": "CameraRig" } ] } ] })";

// Returns an empty name when there is no brain or no active rig, so a failed lookup shows up as a
// mismatch instead of a crash.
std::string Live() {
    engine::CameraBrain* brain = engine::CameraBrain::Current();
    return brain && brain->ActiveRig() ? brain->ActiveRig()->GetName() : "";
}

// The chain is unchecked: the name must be a direct child of Rigs that carries a CameraRig.
int PriorityOf(const char* rig) {
    return engine::SceneObject::Find("Rigs")
        ->GetTransform()
        .Find(rig)
        ->Owner()
        .GetComponent<engine::CameraRig>()
        ->Priority();
}

}  // namespace

TEST(CameraManager, ThePhaseChoosesTheLiveRigAndTheBrainBlendsToIt) {
    RunnerFixture f(kCameras);
    f.h.Step();
    EXPECT_EQ(Live(), "Start");
    EXPECT_EQ(PriorityOf("Start"), 11);
    EXPECT_EQ(PriorityOf("Run"), 9);

    struct Case {
        GameState phase;
        const char* live;
    };
    // Phases without a rig of their own keep the run rig.
    const Case cases[] = {
        {GameState::Run, "Run"},
        {GameState::Fast, "Run"},
        {GameState::FireStop, "Run"},
        {GameState::SimulationRun, "Run"},
        {GameState::SimulationFast, "Run"},
        {GameState::FinishRun, "FinishRun"},
        {GameState::Finish, "Finish"},
    };
    // The rows share one scene and run in order, so the four phases after Run prove that its rig
    // is kept, not chosen again from a fresh start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.live);
        Raise(c.phase);
        f.h.Step();
        EXPECT_EQ(Live(), c.live);
        // The live rig must hold 11 and the other three 9, so a rig left raised by an earlier
        // phase fails here.
        for (const char* rig : {"Start", "Run", "FinishRun", "Finish"})
            EXPECT_EQ(PriorityOf(rig), std::string(rig) == c.live ? 11 : 9) << rig;
    }
    // The last row left the finish rig live, so this is a real change and starts a blend. One
    // frame in it is still running; another 0.6 s outlasts the 0.5 s blend time.
    Raise(GameState::Run);
    f.h.Step();
    EXPECT_TRUE(engine::CameraBrain::Current()->IsBlending());
    f.h.StepSeconds(0.6);
    EXPECT_FALSE(engine::CameraBrain::Current()->IsBlending());
}
