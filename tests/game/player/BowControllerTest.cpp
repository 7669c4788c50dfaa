/*
 * Drives the automatic bow through a loaded player and checks when it fires, where the arrows
 * appear and which model is shown. StartDelay starts the fire loop, the animation clip raises
 * FireRequest, and that request creates the arrows. Some tests follow this whole chain in game
 * time, others invoke the request by hand to test arrow creation alone. Releases are counted from
 * the journal and arrows by their tag, so the two ends of the chain are checked separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BowFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerStatManager.h"

using namespace Arvelle::core;
using namespace runnertest;

namespace {

// The assets are written before the player is loaded because its JSON names them. The journal is a
// member built ahead of the constructor body, so it is already listening during the load.
struct BowRun {
    RunnerFixture f;
    RunnerJournal journal;

    explicit BowRun(int levelIndex = 0, const std::string& bowFields = "") : f("", levelIndex) {
        WriteBowAssets(f.h);
        f.Load(BowPlayer(bowFields));
    }

    // Counts requests rather than arrows, so one invoked by hand would be counted too.
    size_t Releases() const {
        return static_cast<size_t>(
            std::count(journal.lines.begin(), journal.lines.end(), "FireRequest"));
    }
};

}  // namespace

TEST(BowController, FiresAtTheRhythmOfTheAttackSpeedLevel) {
    struct Case {
        int level;        // upgrade level of the attack speed
        size_t releases;  // in 5.2 s: one per 1 / speed seconds, the first half a period in
    };
    // Five releases fit a rate of one a second, at 0.5, 1.5, 2.5, 3.5 and 4.5 s; the next would
    // come at 5.5 s, after the window.
    const Case cases[] = {{0, 5}, {1, 8}, {2, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        BowRun run;
        run.f.data->statLevels[static_cast<size_t>(StatType::ATTACK_SPEED)] = c.level;
        // The level was put straight into the save, so the stats have to be recomputed before the
        // bow reads its attack speed.
        PlayerStatManager::Instance()->UpdateBaseStatValues();
        Bow().StartDelay();
        run.f.h.StepSeconds(2);  // the loop idles until the run
        EXPECT_EQ(run.Releases(), 0u);
        Raise(GameState::Run);
        run.f.h.StepSeconds(5.2);
        EXPECT_EQ(run.Releases(), c.releases);
        // The arrow template has no components to move or remove it, so the arrows alive equal the
        // arrows created.
        EXPECT_EQ(ArrowsAlive(), c.releases);
    }
}

TEST(BowController, StartingTheBowAgainAddsNoSecondFireLoop) {
    BowRun run;
    // Covers repeated starts within one frame, then a DelayCheck a frame later. The result must
    // stay at the 5 releases of a single loop at level 0.
    for (int i = 0; i < 3; ++i) Bow().StartDelay();
    run.f.h.Step();
    Bow().DelayCheck();
    Raise(GameState::Run);
    run.f.h.StepSeconds(5.2);
    EXPECT_EQ(run.Releases(), 5u);
}

TEST(BowController, HoldsFireInFireStopAndFinishAndFiresAgainAfter) {
    BowRun run;
    Bow().StartDelay();
    Raise(GameState::Run);
    run.f.h.StepSeconds(1);
    const size_t before = run.Releases();
    Raise(GameState::FireStop);
    run.f.h.StepSeconds(3);
    EXPECT_LE(run.Releases(), before + 1);  // a release already drawn may still land
    const size_t held = run.Releases();
    Raise(GameState::Fast);
    run.f.h.StepSeconds(2.2);
    // Lower bound, because the point in its cycle at which the loop resumes is not fixed here.
    EXPECT_GE(run.Releases(), held + 2);

    Raise(GameState::Finish);
    // The count is taken after the phase change, and the request is then sent by hand, so this
    // tests that arrow creation itself refuses, not just that the loop is quiet.
    const size_t arrows = ArrowsAlive();
    GameEvents::FireRequest.Invoke();  // ignored in the finish
    run.f.h.StepSeconds(3);
    EXPECT_EQ(ArrowsAlive(), arrows);
}

TEST(BowController, ShotModeSetsTheArrowsPerReleaseAndTheirPlaces) {
    struct Case {
        ShotState mode;
        std::vector<float> xs;  // throw point x of each arrow, in frame order
    };
    const Case cases[] = {{ShotState::SimpleShot, {0}},
                          {ShotState::DoubleShot, {0, -0.3f}},
                          {ShotState::TripleShoot, {0, -0.3f, 0.3f}},
                          {ShotState::PowerShot, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumNames<ShotState>::Get()[static_cast<size_t>(c.mode)]);
        BowRun run;
        // StartDelay is not called, so the request sent by hand is the one source of arrows.
        Raise(GameState::Run);
        GameEvents::ShotStateChange.Invoke(c.mode);
        GameEvents::FireRequest.Invoke();
        for (size_t i = 0; i < c.xs.size(); ++i) {
            // For a triple shot the counts seen here are 0, 1 and 2, and the third arrow arrives
            // with the last step.
            EXPECT_EQ(ArrowsAlive(), i);  // one arrow per frame, the first a frame later
            run.f.h.Step();
        }
        // Extra frames would expose an arrow beyond the expected number.
        run.f.h.Step(3);
        auto arrows = engine::SceneObject::FindObjectsWithTag("Arrow");
        ASSERT_EQ(arrows.size(), c.xs.size());
        // Pairs arrows with places by index, so it relies on the tag search returning them in
        // creation order.
        for (size_t i = 0; i < arrows.size(); ++i) {
            const engine::Vector3 p = arrows[i]->GetTransform().Position();
            EXPECT_NEAR(p.x, c.xs[i], 1e-5f);
            EXPECT_NEAR(p.y, 1.2f, 1e-5f);
            // Every arrow takes the template's rotation.
            EXPECT_NEAR(arrows[i]->GetTransform().EulerAngles().z, 90, 1e-3f);
        }
    }
}

TEST(BowController, DoubleShotBowCreatesTwoArrowsItselfWithoutTheAnimation) {
    // The extra field starts with a comma because it is pasted after the bow list inside the
    // component. In this mode the arrows stand at x 0.5 and -0.5 and height 1, not at the throw
    // point's 1.2, and no FireRequest is raised.
    BowRun run(0, R"(, "doubleShot": true)");
    Bow().StartDelay();
    Raise(GameState::Run);
    run.f.h.Step();
    EXPECT_EQ(run.Releases(), 0u);
    auto arrows = engine::SceneObject::FindObjectsWithTag("Arrow");
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_NEAR(arrows[0]->GetTransform().Position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(arrows[1]->GetTransform().Position().x, -0.5f, 1e-5f);
    EXPECT_NEAR(arrows[0]->GetTransform().Position().y, 1, 1e-5f);
}

TEST(BowController, CollectedArrowsAddUpAndAreAnnounced) {
    BowRun run;
    GameEvents::CollectArrowRequest.Invoke(3);
    GameEvents::CollectArrowRequest.Invoke(5);
    EXPECT_EQ(Bow().ArrowCount(), 8);
    std::vector<std::string> counts;
    for (const std::string& line : run.journal.lines)
        if (line.starts_with("GetArrowCountRequest")) counts.push_back(line);
    // The event carries the running total, not the amount just collected: 3, then 3 + 5 = 8.
    EXPECT_EQ(counts,
              (std::vector<std::string>{"GetArrowCountRequest:3", "GetArrowCountRequest:8"}));
}

TEST(BowController, ModelShownFollowsThePowerLevelWithinTheLevelsCap) {
    struct Case {
        int levelIndex;
        int power;
        int shown;
    };
    // A power at or above the cap shows the model just below it.
    const Case cases[] = {{3, 7, 4}, {12, 7, 7}, {0, 2, 2}, {9, 8, 7}, {20, 9, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelIndex) + "/" + std::to_string(c.power));
        BowRun run(c.levelIndex);
        Bow().StartDelay();
        run.f.h.StepSeconds(0.3);
        EXPECT_EQ(Bow().ShownBowIndex(), 0);
        // The save is changed after the first model is up, so the switch has to come from the
        // power-up request.
        run.f.data->powerLevel = c.power;
        GameEvents::OnPowerUpRequest.Invoke();
        run.f.h.StepSeconds(0.3);
        EXPECT_EQ(Bow().ShownBowIndex(), c.shown);
        // Checks all ten models, since a correct index could still leave the previous model
        // switched on.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Bow().bowList[static_cast<size_t>(i)]->IsActiveSelf(), i == c.shown);
    }
}

TEST(BowController, SavedPowerLevelOutsideTheModelsIsClamped) {
    // The bad level is already in the save when the bow starts, with no power-up request involved.
    // 15 ends at index 9, the last of ten models, and -3 at 0.
    for (int saved : {15, -3}) {
        BowRun run;
        run.f.data->powerLevel = saved;
        Bow().StartDelay();
        run.f.h.Step();
        EXPECT_EQ(Bow().ShownBowIndex(), saved > 0 ? 9 : 0);
        EXPECT_EQ(run.f.h.Logs().Count(engine::LogType::Exception), 0u);
    }
}

TEST(BowController, FireIntervalDividesInFloatingPointAndIdlesWithoutARate) {
    struct Case {
        int simulationCount;
        bool fires;
        float seconds;
    };
    // The rate is the count over 6 and the interval its inverse: 12 gives 2 a second and 0.5 s, 5
    // gives 1.2 s. With integer division 3 / 6 would be 0 and the bow would never fire. A zero or
    // negative rate returns false, and the seconds are then not checked.
    const Case cases[] = {
        {12, true, 0.5f}, {3, true, 2}, {5, true, 1.2f}, {0, false, 0}, {-2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simulationCount);
        float seconds = 0;
        EXPECT_EQ(
            BowController::FireInterval(static_cast<float>(c.simulationCount) / 6.0f, seconds),
            c.fires);
        if (c.fires) {
            EXPECT_NEAR(seconds, c.seconds, 1e-5f);
        }
    }
}
