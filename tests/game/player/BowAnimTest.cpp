/*
 * Checks the shown bow model's animator, both the speed and controller it is given and the event
 * its clip sends back. Phase, shot mode and simulation count go in through game events, and a
 * stepped frame applies them before the animator is read. The release test goes the other way,
 * setting the trigger by hand and watching the journal for the fire request.
 */
#include <gtest/gtest.h>

#include "BowFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "game/player/BowAnim.h"

using namespace Arvelle::core;
using namespace runnertest;

namespace {
// Looks the model up again on each call because the shown index can change. The index is not
// checked, so the bow must be showing a model already.
engine::Animator& ShownAnimator() {
    return *Bow()
                .bowList[static_cast<size_t>(Bow().ShownBowIndex())]
                ->GetComponent<engine::Animator>();
}
}  // namespace

TEST(BowAnim, PlaybackSpeedFollowsTheFireRhythmAndTheShotMode) {
    RunnerFixture f;
    WriteBowAssets(f.h);
    f.h.WriteResource("Tests/PowerAnim.json", kBowAnimator);
    f.Load(BowPlayer());
    // The fixture gives both shot kinds the same controller, which would hide a swap, so each
    // model gets a distinct one for the power shot.
    for (const auto& model : Bow().bowList)
        model->GetComponent<BowAnim>()->powerShot =
            engine::Resources::Load<engine::AnimatorController>("Tests/PowerAnim");
    f.SetTotal(StatType::ATTACK_SPEED, 1.5f);
    Bow().StartDelay();
    f.h.Step();

    struct Case {
        const char* name;
        GameState phase;
        ShotState mode;
        int simulationCount;
        float speed;
        const char* controller;
    };
    // A power shot plays 1.3 times faster: 1.5 * 1.3 = 1.95. In the simulation the speed is the
    // count over 6, so 12 gives 2 and 3 gives 0.5, while 0 falls back to 1. The rows share one
    // bow, so the finish row inherits the controller of the row before it.
    const Case cases[] = {
        {"simple", GameState::Run, ShotState::SimpleShot, 0, 1.5f, "Tests/BowAnim"},
        {"triple", GameState::Run, ShotState::TripleShoot, 0, 1.5f, "Tests/BowAnim"},
        {"power", GameState::Run, ShotState::PowerShot, 0, 1.95f, "Tests/PowerAnim"},
        {"simulation of 12", GameState::SimulationRun, ShotState::PowerShot, 12, 2,
         "Tests/BowAnim"},
        {"simulation of 3", GameState::SimulationRun, ShotState::SimpleShot, 3, 0.5f,
         "Tests/BowAnim"},
        {"empty simulation", GameState::SimulationRun, ShotState::SimpleShot, 0, 1,
         "Tests/BowAnim"},
        // The finish stops the bow and leaves the set as it was.
        {"finish", GameState::Finish, ShotState::PowerShot, 0, 0, "Tests/BowAnim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEvents::ShotStateChange.Invoke(c.mode);
        GameEvents::SetSimulationArrowCount.Invoke(c.simulationCount);
        Raise(c.phase);
        f.h.Step();
        EXPECT_FLOAT_EQ(ShownAnimator().GetFloat("Speed"), c.speed);
        EXPECT_EQ(ShownAnimator().GetController(),
                  engine::Resources::Load<engine::AnimatorController>(c.controller));
    }
}

TEST(BowAnim, TheReleaseFrameOfTheFireClipRaisesFireRequest) {
    RunnerFixture f;
    WriteBowAssets(f.h);
    f.Load(BowPlayer());
    RunnerJournal journal;
    Bow().StartDelay();
    f.h.Step();
    ShownAnimator().SetTrigger("Fire");
    f.h.StepSeconds(0.45);  // the release lies half a clip in, at speed 1
    EXPECT_TRUE(journal.lines.empty());
    f.h.StepSeconds(0.1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"FireRequest"}));
}
