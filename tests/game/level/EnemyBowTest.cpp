/*
 * Plays small scenes in simulated time to check when archers shoot, when runners start their run
 * animation and how a spawner brings in its enemy. Each scene is JSON text, and the assets it
 * names by path are written before it is loaded. After that a test only steps time or raises game
 * states, then finds the resulting objects by name, tag or parent.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "game/level/EnemyAnimation.h"
#include "game/level/EnemyBowController.h"
#include "game/level/EnemyController.h"

using namespace Arvelle::core;
using namespace enemytest;
using runnertest::Raise;
using runnertest::RunnerFixture;

namespace {

// An archer at z = 20 and something tagged `tag` at z = 8 on its line of
// sight; with `blocker`, an untagged wall stands between at z = 14.
std::string Archer(const std::string& tag, bool blocker) {
    // Only the tag differs between targets; the name and the collider stay the same, so a
    // different outcome can only come from the tag. The box covers heights 0 to 2, which includes
    // the 1.5 at which arrows appear.
    std::string s = R"({ "name": "Archer", "transform": { "position": [0, 0, 20] },
        "components": [ { "type": "Animator", "controller": "Tests/EnemyAnim" },
                        { "type": "EnemyBowController", "arrow": "Tests/EnemyArrow" } ] },
      { "name": "Target", "tag": ")" +
                    tag + R"(", "transform": { "position": [0, 1, 8] },
        "components": [ { "type": "BoxCollider", "size": [2, 2, 1] } ] })";
    // Starts with a comma because it continues a list of objects. The wall is 4 high around y = 1,
    // so it covers the whole height of the target behind it.
    if (blocker)
        s += R"(, { "name": "Wall", "tag": "Obstacle", "transform": { "position": [0, 1, 14] },
                  "components": [ { "type": "BoxCollider", "size": [4, 4, 1] } ] })";
    return s;
}

}  // namespace

TEST(EnemyBowController, FiresOnceASecondAtAGateSoldierOrPlayerInSight) {
    struct Case {
        const char* tag;
        bool blocker;
        size_t arrows;  // in 2.5 s
    };
    // At one shot a second, 2.5 s leaves time for two arrows but not for a third. Another enemy is
    // no target, and a wall in front of the player stops the shooting altogether.
    const Case cases[] = {{"Player", false, 2},
                          {"Gate", false, 2},
                          {"Soldier", false, 2},
                          {"Enemy", false, 0},
                          {"Player", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.blocker ? " behind a wall" : ""));
        RunnerFixture f;
        WriteEnemyAssets(f.h);
        f.Load(Archer(c.tag, c.blocker));
        f.h.StepSeconds(2.5);
        // The arrow template used here has a speed of 0, so the arrows keep the height at which
        // they were fired.
        auto arrows = engine::SceneObject::FindObjectsWithTag("EnemyArrow");
        EXPECT_EQ(arrows.size(), c.arrows);
        if (!arrows.empty()) {
            EXPECT_FLOAT_EQ(arrows[0]->GetTransform().Position().y, 1.5f);
        }
    }
}

TEST(EnemyAnimation, RunsFromTheSimulationOn) {
    RunnerFixture f;
    WriteEnemyAssets(f.h);
    f.Load(RunnerEnemy("R", 1, 2));
    auto* animator = engine::SceneObject::Find("R")->GetComponent<engine::Animator>();
    EXPECT_FALSE(animator->GetBool("Run"));
    // Raised one after another in the same scene, so the flag has to stay down through all three
    // and not just after each one alone.
    for (GameState s : {GameState::Run, GameState::Fast, GameState::FireStop}) {
        Raise(s);
        EXPECT_FALSE(animator->GetBool("Run"));
    }
    Raise(GameState::SimulationRun);
    EXPECT_TRUE(animator->GetBool("Run"));
    Raise(GameState::SimulationFast);  // nothing stops it again
    EXPECT_TRUE(animator->GetBool("Run"));
}

TEST(EnemySpawnerController, CreatesItsEnemyAtTheStartAndSlidesItIntoPlace) {
    RunnerFixture f;
    WriteEnemyAssets(f.h);
    // Written before the scene loads, because the spawner names this template by path.
    f.h.WriteResource("Tests/Standing.json", StandingEnemy("Spawned"));
    // Both markers are children of the spawner, which stands at z = 30. The slide therefore runs
    // from (-6, 0, 30) to (1, 0, 32) in world space.
    f.Load(R"({ "name": "Spawner", "transform": { "position": [0, 0, 30] },
        "components": [ { "type": "EnemySpawnerController", "spawner": "Tests/Standing",
                          "start": { "ref": "From" }, "end": { "ref": "To" } } ],
        "children": [ { "name": "From", "transform": { "position": [-6, 0, 0] } },
                      { "name": "To", "transform": { "position": [1, 0, 2] } } ] })");
    // Looked up beneath the spawner, which also checks that the new enemy became its child.
    engine::SceneObject* spawned =
        engine::SceneObject::Find("Spawner")->GetTransform().Find("Spawned")
            ? &engine::SceneObject::Find("Spawner")->GetTransform().Find("Spawned")->Owner()
            : nullptr;
    ASSERT_NE(spawned, nullptr);
    // Right after loading it is still near the start marker at x = -6; the margin allows for a
    // first bit of movement.
    EXPECT_LT(spawned->GetTransform().Position().x, -5);
    f.h.StepSeconds(0.6);
    // Compared without a tolerance, so the slide has to end exactly on the marker.
    EXPECT_EQ(spawned->GetTransform().Position(), engine::Vector3(1, 0, 32));
    EXPECT_TRUE(spawned->GetComponent<EnemyController>() != nullptr);
}
