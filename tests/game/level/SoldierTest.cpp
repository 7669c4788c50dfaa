/*
 * Checks how a soldier shoots, dies and returns to its place, by driving a small scene through
 * global game events and frame steps. The shooting test raises a game state, then a fire request,
 * and looks for arrows by tag. The killing test sends enemy arrows into the soldier's trigger and
 * watches its health and existence. The movement test needs no arrows and compares local positions
 * frame by frame.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/level/SoldierBowController.h"
#include "game/player/ArrowController.h"

using namespace Arvelle::core;
using namespace enemytest;
using runnertest::Raise;
using runnertest::RunnerFixture;

namespace {

struct SoldierScene {
    RunnerFixture f;
    SoldierScene() {
        // The assets are written before the scene loads, because the scene names an arrow template
        // by path.
        WriteEnemyAssets(f.h);
        f.Load(R"({ "name": "Soldier", "tag": "Soldier", "transform": { "position": [1, 0, 5] },
            "components": [ { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 1] },
                            { "type": "SoldierBowController", "health": 3, "arrow": "Tests/PlayerArrow",
                              "fireTime": 0.5 } ] })");
    }
};

}  // namespace

TEST(SoldierBowController, ShootsOnceWithEachReleaseOfThePlayerInTheRunAndFinishRunOnly) {
    struct Case {
        GameState phase;
        size_t arrows;
    };
    const Case cases[] = {{GameState::Run, 1},           {GameState::FinishRun, 1},
                          {GameState::Fast, 0},          {GameState::FireStop, 0},
                          {GameState::SimulationRun, 0}, {GameState::Finish, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumNames<GameState>::Get()[static_cast<size_t>(c.phase)]);
        SoldierScene s;
        // The state is raised before the request, since the soldier's answer to the same request
        // depends on it. No step follows, so the arrow has to appear during the Invoke call
        // itself.
        Raise(c.phase);
        GameEvents::FireRequest.Invoke();
        auto arrows = engine::SceneObject::FindObjectsWithTag("Arrow");
        ASSERT_EQ(arrows.size(), c.arrows);
        if (c.arrows) {
            // The soldier stands at (1, 0, 5), so its arrow starts 1 up and 0.5 ahead.
            EXPECT_EQ(arrows[0]->GetTransform().Position(), engine::Vector3(1, 1, 5.5f));
        }
    }
}

TEST(SoldierBowController, EnemyArrowsKillItOnceWhateverArrivesInTheSameFrame) {
    SoldierScene s;
    engine::Ref<engine::SceneObject> first = Shoot(s.f.h, "Soldier", 2, "Tests/EnemyArrow");
    EXPECT_FALSE(first);
    auto* soldier = engine::SceneObject::Find("Soldier")->GetComponent<SoldierBowController>();
    // Health 3 less the first arrow's damage of 2 leaves 1, so one more arrow is enough to kill.
    EXPECT_FLOAT_EQ(soldier->health, 1);
    // Two arrows in one step: the second kills, the third finds it dead.
    auto* source = engine::Resources::Load<engine::Template>("Tests/EnemyArrow");
    // Both arrows start inside the soldier's box, which spans y 0 to 2 around z 5, so they arrive
    // together.
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject& a =
            engine::Instantiate(*source, engine::Vector3(1, 1, 5), engine::Quaternion(1, 0, 0, 0));
        a.GetComponent<ArrowController>()->arrowDamage = 2;
    }
    s.f.h.Step(2);
    EXPECT_EQ(engine::SceneObject::Find("Soldier"), nullptr);
    EXPECT_EQ(s.f.h.Logs().Count(engine::LogType::Exception), 0u);
}

TEST(SoldierMovePos, EasesBackToItsStartPlaceWithinTheTrackFortyPercentAFrame) {
    // The start place, local x 3 under a parent at world x 2, lies past the
    // track's edge: the soldier is pulled toward local x 2 (world x 4),
    // covering 40 % of the remaining way each frame.
    RunnerFixture f(R"({ "name": "Slot", "transform": { "position": [2, 0, 0] },
        "children": [ { "name": "Soldier", "transform": { "position": [3, -1, 0] },
                        "components": [ { "type": "SoldierMovePos" } ] } ] })");
    engine::Transform& t = *engine::SceneObject::Find("Slot")->GetTransform().Find("Soldier");
    // The remaining way shrinks to 0.6 of itself per frame: 1, 0.6, 0.36, 0.216, 0.1296, added to
    // the target of 2.
    const float frames[] = {2.6f, 2.36f, 2.216f, 2.1296f};  // the fixture stepped the first
    for (size_t i = 0; i < std::size(frames); ++i) {
        if (i) f.h.Step();
        EXPECT_NEAR(t.LocalPosition().x, frames[i], 1e-4f) << i;
    }
    t.SetLocalPosition({2, -1, 3});  // knocked back along z
    f.h.Step();
    // The start z is 0, so 3 shrinks to 1.8 in one frame, while y keeps its value.
    EXPECT_NEAR(t.LocalPosition().z, 3 * 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, -1);
}
