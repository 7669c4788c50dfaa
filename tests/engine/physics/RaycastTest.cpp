#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// A row of targets down the track, as an enemy bow sees them: a wall on
// layer 3 at z = 5 and a trigger "Gate" on layer 0 at z = 10, both 1 deep.
const char* kTrack = R"({"name": "Track", "children": [
    {"name": "Wall", "tag": "Obstacle", "layer": 3, "transform": {"position": [0, 1, 5]},
     "components": [{"type": "BoxCollider", "size": [2, 2, 1]}]},
    {"name": "Gate", "tag": "Gate", "layer": 0, "transform": {"position": [0, 1, 10]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 1], "center": [0, 0.5, 0]}]},
    {"name": "Hidden", "layer": 0, "active": false, "transform": {"position": [0, 1, 2]},
     "components": [{"type": "BoxCollider"}]},
    {"name": "Off", "layer": 0, "transform": {"position": [0, 1, 3]},
     "components": [{"type": "SphereCollider", "enabled": false}]}
]})";

TEST(Raycast, FirstHitAlongTheRay) {
    Harness h;
    h.Instantiate(kTrack);
    struct Case {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        int mask;
        const char* expected;  // null: no hit
        float distance;
    };
    const int layers0and3 = 9;
    const Case cases[] = {
        {"nearer wall blocks the gate", {0, 1, 0}, {0, 0, 1}, 50, layers0and3, "Wall", 4.5f},
        {"mask without the wall's layer skips it", {0, 1, 0}, {0, 0, 1}, 50, 1, "Gate", 9.5f},
        {"trigger is hit from beyond the wall",
         {0, 1, 7},
         {0, 0, 1},
         50,
         layers0and3,
         "Gate",
         2.5f},
        {"short ray stops before the wall", {0, 1, 0}, {0, 0, 1}, 4.4f, layers0and3, nullptr, 0},
        {"ray just long enough", {0, 1, 0}, {0, 0, 1}, 4.6f, layers0and3, "Wall", 4.5f},
        {"direction need not be unit length", {0, 1, 0}, {0, 0, 20}, 50, layers0and3, "Wall", 4.5f},
        {"pointing away", {0, 1, 0}, {0, 0, -1}, 50, layers0and3, nullptr, 0},
        {"empty mask", {0, 1, 0}, {0, 0, 1}, 50, 0, nullptr, 0},
        {"mask of other layers", {0, 1, 0}, {0, 0, 1}, 50, 1 << 4, nullptr, 0},
        {"gate's centre offset lifts it above the wall",
         {0, 2.8f, 0},
         {0, 0, 1},
         50,
         -1,
         "Gate",
         9.5f},
        {"starting inside the wall, the gate is first", {0, 1, 5}, {0, 0, 1}, 50, -1, "Gate", 4.5f},
        {"zero direction", {0, 1, 0}, {0, 0, 0}, 50, -1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, hit);
        EXPECT_EQ(c.expected != nullptr, found);
        EXPECT_EQ(found, Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask));
        if (!found || !c.expected) continue;
        ASSERT_TRUE(hit.collider);
        EXPECT_EQ(c.expected, hit.collider->GetName());
        EXPECT_NEAR(c.distance, hit.distance, 1e-3f);
        EXPECT_NEAR(c.distance, glm::length(hit.point - c.origin), 1e-3f);
        EXPECT_NEAR(-1.0f, hit.normal.z, 1e-3f);
    }
}

TEST(Raycast, FollowsCollidersAsTheyMoveAndLeave) {
    Harness h;
    auto& track = h.Instantiate(kTrack);
    SceneObject& wall = track.GetTransform().Find("Wall")->Owner();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 50, -1, hit));
    EXPECT_EQ(&wall, &hit.collider->Owner());

    // Moved aside: seen there after the next physics step.
    wall.GetTransform().SetPosition({10, 1, 5});
    h.StepSeconds(0.05);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 50, -1, hit));
    EXPECT_EQ("Gate", hit.collider->GetName());
    ASSERT_TRUE(Physics::Raycast({10, 1, 0}, {0, 0, 1}, 50, -1, hit));
    EXPECT_EQ(&wall, &hit.collider->Owner());

    // Disabled, then destroyed: gone from queries at once.
    wall.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({10, 1, 0}, {0, 0, 1}, 50, -1));
    wall.GetComponent<Collider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({10, 1, 0}, {0, 0, 1}, 50, -1));
    Destroy(wall);
    h.Step();
    EXPECT_FALSE(Physics::Raycast({10, 1, 0}, {0, 0, 1}, 50, -1));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 50, -1));
}

TEST(Raycast, LayerIsReadAtQueryTime) {
    Harness h;
    auto& track = h.Instantiate(kTrack);
    SceneObject& wall = track.GetTransform().Find("Wall")->Owner();
    wall.SetLayer(31);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 50, 9, hit));
    EXPECT_EQ("Gate", hit.collider->GetName());
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 50, 1 << 31, hit));
    EXPECT_EQ(&wall, &hit.collider->Owner());
}

// A move that only translates reuses the shape's orientation and box size;
// each of these changes between steps must still reach the queries.
TEST(Raycast, SeesShapeTurnAndResizeThatCameWithAMove) {
    struct Case {
        const char* name;
        Vector3 size;
        Vector3 euler;
        Vector3 center;
        float distance;  // from z = 0 along +z, at height 1, x = 0.4
    };
    const Case cases[] = {
        {"moved only", {2, 2, 1}, {0, 0, 0}, {0, 0, 0}, 7.5f},
        {"moved and grown", {2, 2, 3}, {0, 0, 0}, {0, 0, 0}, 6.5f},
        {"moved and turned a quarter", {2, 2, 1}, {0, 90, 0}, {0, 0, 0}, 7.0f},
        {"moved and centre shifted", {2, 2, 1}, {0, 0, 0}, {0, 0, -1}, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto& wall = h.Instantiate(
            R"({"name": "Wall", "transform": {"position": [0, 1, 5]},
                "components": [{"type": "BoxCollider", "size": [2, 2, 1]}]})");
        h.StepSeconds(0.05);
        auto* box = wall.GetComponent<BoxCollider>();
        wall.GetTransform().SetPosition({0, 1, 8});
        box->size = c.size;
        box->center = c.center;
        wall.GetTransform().SetEulerAngles(c.euler);
        h.StepSeconds(0.05);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.4f, 1, 0}, {0, 0, 1}, 50, -1, hit));
        EXPECT_NEAR(c.distance, hit.distance, 1e-3f);
        // Moved once more without any other change: the reused shape follows.
        wall.GetTransform().SetPosition({0, 1, 9});
        h.StepSeconds(0.05);
        ASSERT_TRUE(Physics::Raycast({0.4f, 1, 0}, {0, 0, 1}, 50, -1, hit));
        EXPECT_NEAR(c.distance + 1, hit.distance, 1e-3f);
    }
}

// Two walls whose near faces lie in the same plane are met at exactly the
// same distance; the older collider is the answer however the query
// structures hold them: all waiting before the first step, built into the
// tree, or one of them back from a jump far away (which puts it after the
// tree in the order queries look). A crowd of small boxes
// off the ray gives the tree some depth.
TEST(Raycast, ATieGoesToTheOlderCollider) {
    struct Case {
        const char* name;
        bool rightFirst;  // which wall is created first
        int steps;        // before the ray
        int jumper;       // 0: none; 1: the older, 2: the newer wall jumps away and back
    };
    const Case cases[] = {
        {"left first, waiting", false, 0, 0},
        {"right first, waiting", true, 0, 0},
        {"left first, in the tree", false, 2, 0},
        {"right first, in the tree", true, 2, 0},
        {"left first, the older jumped", false, 2, 1},
        {"right first, the older jumped", true, 2, 1},
        {"left first, the newer jumped", false, 2, 2},
        {"right first, the newer jumped", true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        auto wall = [](const char* name, float x) -> SceneObject& {
            auto& o = SceneObject::Create(name);
            o.GetTransform().SetPosition({x, 1, 5});
            o.AddComponent<BoxCollider>().size = Vector3(2, 2, 1);
            return o;
        };
        SceneObject& older = wall(c.rightFirst ? "Right" : "Left", c.rightFirst ? 0.5f : -0.5f);
        for (int i = 0; i < 60; ++i) {
            auto& o = SceneObject::Create("Crowd");
            o.GetTransform().SetPosition(
                {static_cast<float>(i % 10) * 3 - 15, 1, static_cast<float>(i / 10) * 3 + 20});
            o.AddComponent<BoxCollider>();
        }
        SceneObject& newer = wall(c.rightFirst ? "Left" : "Right", c.rightFirst ? -0.5f : 0.5f);
        for (int i = 0; i < c.steps; ++i) h.StepSeconds(Time::fixedDeltaTime);
        if (c.jumper != 0) {
            Transform& jumper = (c.jumper == 1 ? older : newer).GetTransform();
            const Vector3 at = jumper.Position();
            jumper.SetPosition({0, 1, 80});
            h.StepSeconds(Time::fixedDeltaTime);
            jumper.SetPosition(at);
            h.StepSeconds(Time::fixedDeltaTime);
        }
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 50, -1, hit));
        EXPECT_EQ(&older, &hit.collider->Owner());
        EXPECT_EQ(4.5f, hit.distance);
    }
}

}  // namespace
