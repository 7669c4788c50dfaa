/*
 * Checks how a formation trails the player and seats soldiers in its slots. Both tests load the
 * same small scene, and the fixture has already stepped it once when the test body starts, so the
 * follower has its start distance by then. The first test moves the player and steps; the second
 * calls SetNewPos directly and looks at parents without stepping.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/player/CharacterFollow.h"

using namespace Arvelle::core;
using runnertest::RunnerFixture;

namespace {
const char* kFormation = R"(
    { "name": "Player", "tag": "Player", "transform": { "position": [0, 0, 10] } },
    { "name": "Formation", "transform": { "position": [0, 0.5, 6] },
      "components": [ { "type": "CharacterFollow",
                        "followList": [ { "ref": "A" }, { "ref": "B" } ] } ],
      "children": [ { "name": "A" }, { "name": "B" } ] })";
}

TEST(CharacterFollow, TrailsThePlayerAtItsStartDistanceWithinTheTrack) {
    RunnerFixture f(kFormation);
    engine::Transform& player = engine::SceneObject::Find("Player")->GetTransform();
    engine::Transform& formation = engine::SceneObject::Find("Formation")->GetTransform();
    struct Case {
        float playerX, playerZ;
        float x, z;
    };
    // The scene starts the player at z 10 and the formation at z 6, so the gap to keep is 4:
    // player z 20 gives 16. Sideways the formation copies x but stops at 4 either way, so 6
    // becomes 4 and -9 becomes -4. One step must reach the target in full.
    const Case cases[] = {{2, 20, 2, 16}, {6, 30, 4, 26}, {-9, 31, -4, 27}};
    for (const Case& c : cases) {
        player.SetPosition({c.playerX, 0, c.playerZ});
        f.h.Step();
        EXPECT_FLOAT_EQ(formation.Position().x, c.x);
        EXPECT_FLOAT_EQ(formation.Position().y, 0.5f);
        EXPECT_FLOAT_EQ(formation.Position().z, c.z);
    }
}

TEST(CharacterFollow, EachSlotTakesOneSoldierAndAFullFormationTakesNone) {
    RunnerFixture f(kFormation);
    auto* follow = engine::SceneObject::Find("Formation")->GetComponent<CharacterFollow>();
    engine::SceneObject& first = engine::SceneObject::Create("S1");
    engine::SceneObject& second = engine::SceneObject::Create("S2");
    engine::SceneObject& third = engine::SceneObject::Create("S3");
    // An unusual place, so that a move by the refused SetNewPos call would show.
    third.GetTransform().SetPosition({1, 2, 3});
    follow->SetNewPos(first);
    follow->SetNewPos(second);
    follow->SetNewPos(third);
    EXPECT_EQ(first.GetTransform().GetParent()->GetName(), "A");
    EXPECT_EQ(second.GetTransform().GetParent()->GetName(), "B");
    EXPECT_EQ(third.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(third.GetTransform().Position(), engine::Vector3(1, 2, 3));
}
