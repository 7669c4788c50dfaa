#include <gtest/gtest.h>

#include <vector>

#include "TriggerProbe.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physicstest::TriggerJournal;

namespace {

// A static track slab whose top face is at y = 0.
const char* kTrack = R"({"name": "Track", "layer": 0, "transform": {"position": [0, -0.5, 0]},
    "components": [{"type": "BoxCollider", "size": [20, 1, 40]}]})";

TEST(Rigidbody, DebrisFallsAndLandsOnTheTrack) {
    Harness h;
    h.Instantiate(kTrack);
    auto& debris = h.Instantiate(R"({"name": "Piece", "transform": {"position": [0, 3, 0]},
        "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody", "mass": 2}]})");
    auto* body = debris.GetComponent<Rigidbody>();
    h.StepSeconds(0.3);
    EXPECT_LT(debris.GetTransform().Position().y, 2.8f);
    EXPECT_LT(body->velocity.y, -1.0f);
    h.StepSeconds(3);
    // Resting on the top face: its centre a half size above it.
    EXPECT_NEAR(0.25f, debris.GetTransform().Position().y, 0.03f);
    EXPECT_NEAR(0.0f, glm::length(body->velocity), 0.05f);
    EXPECT_NEAR(0.0f, debris.GetTransform().Position().x, 0.01f);
}

TEST(Rigidbody, KinematicFollowsItsTransformUntilReleased) {
    Harness h;
    h.Instantiate(kTrack);
    auto& item = h.Instantiate(R"({"name": "Item", "transform": {"position": [0, 2, 0]},
        "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody", "isKinematic": true}]})");
    h.StepSeconds(0.5);
    EXPECT_EQ(Vector3(0, 2, 0), item.GetTransform().Position());
    item.GetTransform().SetPosition({1, 3, 0});
    h.StepSeconds(0.5);
    EXPECT_EQ(Vector3(1, 3, 0), item.GetTransform().Position());
    // Released: falls and comes to rest on the track.
    item.GetComponent<Rigidbody>()->isKinematic = false;
    h.StepSeconds(2.5);
    EXPECT_NEAR(0.25f, item.GetTransform().Position().y, 0.03f);
    // Held again: stays where it is put.
    item.GetComponent<Rigidbody>()->isKinematic = true;
    item.GetTransform().SetPosition({-6.3f, 0.5f, 0});
    h.StepSeconds(0.5);
    EXPECT_EQ(Vector3(-6.3f, 0.5f, 0), item.GetTransform().Position());
}

// A kinematic body moved by its transform strikes a resting ball with the
// speed of its move when it has a solid shape; with only a trigger it passes
// through.
TEST(Rigidbody, KinematicBodyStrikesWithTheSpeedOfItsMoveOnlyWhenSolid) {
    struct Case {
        const char* name;
        bool trigger;
        bool pushed;
    };
    for (const Case& c : {Case{"solid paddle", false, true}, Case{"trigger paddle", true, false}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.Instantiate(kTrack);
        auto& ball = h.Instantiate(R"({"name": "Ball", "transform": {"position": [0, 0.25, 0]},
            "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody"}]})");
        auto& paddle = h.Instantiate(
            R"({"name": "Paddle", "transform": {"position": [-1, 0.5, 0]}, "components": [
            {"type": "BoxCollider", "size": [0.2, 1, 2], "isTrigger": )" +
            std::string(c.trigger ? "true" : "false") +
            R"(}, {"type": "Rigidbody", "isKinematic": true}]})");
        h.StepSeconds(0.5);
        for (int i = 1; i <= 60; ++i) {
            paddle.GetTransform().SetPosition({-1 + 2.5f * i / 60, 0.5f, 0});
            h.Step();
        }
        h.StepSeconds(0.5);
        const Vector3 at = ball.GetTransform().Position();
        const float speed = ball.GetComponent<Rigidbody>()->velocity.x;
        if (c.pushed) {
            // Struck at the paddle's 2.5 m/s, it rolls on well past where the
            // paddle stopped (x = 1.5), not merely shoved out of its way.
            EXPECT_GT(at.x, 3.0f);
            EXPECT_GT(speed, 2.0f);
        } else {
            EXPECT_NEAR(0.0f, at.x, 1e-3f);
            EXPECT_EQ(0.0f, speed);
        }
        EXPECT_NEAR(0.25f, at.y, 0.03f);
    }
}

TEST(Rigidbody, ExplosionPushesAwayAndFartherBodiesLess) {
    Harness h;
    Physics::gravity = Vector3(0);
    auto make = [&](const std::string& name, Vector3 p) -> Rigidbody& {
        auto& o = h.Instantiate(
            R"({"name": ")" + name +
            R"(", "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody"}]})");
        o.GetTransform().SetPosition(p);
        return *o.GetComponent<Rigidbody>();
    };
    Rigidbody& near = make("Near", {0, 0, 2});
    Rigidbody& far = make("Far", {6, 0, 0});
    Rigidbody& beyond = make("Beyond", {0, 12, 0});
    Rigidbody& kinematic = make("Held", {0, -3, 0});
    kinematic.isKinematic = true;
    for (Rigidbody* b : {&near, &far, &beyond, &kinematic})
        b->AddExplosionForce(50, Vector3(0, 0, 0), 10);
    h.StepSeconds(0.1);
    // Away from the centre along the line to each body.
    EXPECT_GT(near.velocity.z, 0.1f);
    EXPECT_NEAR(0.0f, near.velocity.x, 1e-4f);
    EXPECT_GT(far.velocity.x, 0.1f);
    EXPECT_NEAR(0.0f, far.velocity.z, 1e-4f);
    // Linear falloff: (1 - 2/10) against (1 - 6/10).
    EXPECT_NEAR(0.8f / 0.4f, near.velocity.z / far.velocity.x, 0.01f);
    // One step of the force on 1 kg: 50 N * 0.8 * 0.02 s.
    EXPECT_NEAR(0.8f, near.velocity.z, 0.01f);
    EXPECT_EQ(Vector3(0), beyond.velocity);
    EXPECT_EQ(Vector3(0, 12, 0), beyond.GetTransform().Position());
    EXPECT_EQ(Vector3(0, -3, 0), kinematic.GetTransform().Position());
}

TEST(Rigidbody, ForceModes) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedVelocity;  // after one step of 0.02 s, pushing 10 along x
    };
    const Case cases[] = {
        {ForceMode::Force, 2, 10 / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2, 10 * 0.02f},
        {ForceMode::Impulse, 2, 10 / 2.0f},
        {ForceMode::VelocityChange, 2, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Harness h;
        Physics::gravity = Vector3(0);
        auto& o = h.Instantiate(
            R"({"name": "B", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "drag": 0, "angularDrag": 0}]})");
        auto* body = o.GetComponent<Rigidbody>();
        body->mass = c.mass;
        body->AddForce({10, 0, 0}, c.mode);
        h.Step(2);  // 1/30 s: one fixed step
        EXPECT_NEAR(c.expectedVelocity, body->velocity.x, 1e-3f);
    }
}

TEST(Rigidbody, ChildBodyWritesItsWorldPoseUnderAMovedParent) {
    Harness h;
    h.Instantiate(kTrack);
    auto& parent = h.Instantiate(
        R"({"name": "Block", "transform": {"position": [5, 0, 10], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        "children": [{"name": "Deck", "transform": {"position": [0, 1, 0], "scale": [0.25, 0.25, 0.25]},
            "components": [{"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "Rigidbody"}]}]})");
    Transform& deck = parent.GetTransform().GetChild(0);
    EXPECT_NEAR(2.0f, deck.Position().y, 1e-5f);
    // Moving the parent carries the body along (a move by the game wins over
    // the simulation); the body then falls and writes its world pose back
    // through the parent's moved, turned and scaled frame.
    parent.GetTransform().SetPosition({-3, 0, 10});
    h.StepSeconds(3);
    EXPECT_NEAR(0.5f, deck.Position().y, 0.03f);  // a 1 m cube resting on y = 0
    EXPECT_NEAR(-3.0f, deck.Position().x, 0.01f);
    EXPECT_NEAR(10.0f, deck.Position().z, 0.01f);
    EXPECT_EQ(&parent.GetTransform(), deck.GetParent());
    EXPECT_NEAR(0.25f, deck.LocalPosition().y, 0.02f);
}

TEST(Rigidbody, CollidersOfTheObjectBecomeOneBody) {
    Harness h;
    h.Instantiate(kTrack);
    // A dumbbell: two spheres either side of the pivot, one trigger on top.
    auto& o =
        h.Instantiate(R"({"name": "Bell", "transform": {"position": [0, 2, 0]}, "components": [
        {"type": "SphereCollider", "radius": 0.3, "center": [-1, 0, 0]},
        {"type": "SphereCollider", "radius": 0.3, "center": [1, 0, 0]},
        {"type": "SphereCollider", "radius": 0.3, "center": [0, 0.5, 0], "isTrigger": true}]})");
    auto& body = o.AddComponent<Rigidbody>();
    for (auto* c : o.GetComponents<Collider>()) EXPECT_EQ(&body, c->AttachedRigidbody());
    h.StepSeconds(3);
    // Rests on both balls: level, pivot at the balls' radius, and the trigger
    // sphere on top did not hold it up.
    EXPECT_NEAR(0.3f, o.GetTransform().Position().y, 0.03f);
    EXPECT_NEAR(0.0f, (o.GetTransform().Rotation() * Vector3(1, 0, 0)).y, 0.02f);
    // Without the body the colliders stay put where they are.
    Destroy(body);
    h.Step();
    for (auto* c : o.GetComponents<Collider>()) EXPECT_EQ(nullptr, c->AttachedRigidbody());
    const Vector3 rest = o.GetTransform().Position();
    h.StepSeconds(1);
    EXPECT_EQ(rest, o.GetTransform().Position());
}

TEST(Rigidbody, BodyWithOnlyATriggerFallsThroughAndReportsTheTrack) {
    Harness h;
    TriggerJournal().clear();
    h.Instantiate(kTrack);
    auto& arrow =
        h.Instantiate(R"({"name": "Arrow", "transform": {"position": [0, 1, 0]}, "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [0.1, 0.1, 1]}, {"type": "Rigidbody"},
        {"type": "TriggerProbe"}]})");
    h.StepSeconds(1);
    EXPECT_LT(arrow.GetTransform().Position().y, -1.5f);
    EXPECT_EQ((std::vector<std::string>{"Arrow enter Track", "Arrow exit Track"}),
              TriggerJournal());
}

TEST(Rigidbody, UseGravityAndAuthoredFields) {
    Harness h;
    auto& o = h.Instantiate(R"({"name": "Float", "components": [{"type": "SphereCollider"},
        {"type": "Rigidbody", "mass": 3, "useGravity": false, "velocity": [0, 1, 0], "drag": 0}]})");
    auto* body = o.GetComponent<Rigidbody>();
    EXPECT_EQ(3.0f, body->mass);
    EXPECT_FALSE(body->useGravity);
    h.StepSeconds(1);
    EXPECT_NEAR(1.0f, o.GetTransform().Position().y, 0.05f);
    EXPECT_NEAR(1.0f, body->velocity.y, 1e-4f);
    body->useGravity = true;
    h.StepSeconds(0.5);
    EXPECT_LT(body->velocity.y, -3.0f);
}

// A body whose only solid collider sits off its object's centre falls and
// rests on that collider: its centre of mass is the collider's centre, and
// the object's origin is written back that offset away from it, turned and
// scaled with the object (and its parent).
TEST(Rigidbody, BodyOffItsObjectsCentreRestsOnItsColliderAndKeepsTheOffset) {
    struct Case {
        const char* name;
        const char* object;  // the falling object, or its parent holding it as "Ball"
        Vector3 centre;      // of the sphere of radius 0.25
        float restHeight;    // of the sphere's centre above the track
    };
    const std::vector<Case> cases = {
        {"the centre is above the origin",
         R"({"name": "Ball", "transform": {"position": [1, 2, 1]}})",
         {0, 0.5f, 0},
         0.25f},
        {"the object is turned",
         R"({"name": "Ball", "transform": {"position": [1, 2, 1], "rotation": [0, 0, 90]}})",
         {0.5f, 0, 0},
         0.25f},
        {"the object is scaled",
         R"({"name": "Ball", "transform": {"position": [1, 2, 1], "scale": [2, 2, 2]}})",
         {0, 0.25f, 0.25f},
         0.5f},
        {"the object is on a turned parent",
         R"({"name": "Holder", "transform": {"position": [3, 0, 0], "rotation": [0, 90, 0]},
             "children": [{"name": "Ball", "transform": {"position": [0, 2, 0]}}]})",
         {0, 0, 0.5f},
         0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.Instantiate(kTrack);
        auto& root = h.Instantiate(c.object);
        SceneObject& ball =
            root.GetName() == "Ball" ? root : root.GetTransform().GetChild(0).Owner();
        auto& sphere = ball.AddComponent<SphereCollider>();
        sphere.radius = 0.25f;
        sphere.center = c.centre;
        ball.AddComponent<Rigidbody>();
        const Transform& t = ball.GetTransform();
        auto centreOfBall = [&] {
            return t.Position() + t.Rotation() * (t.LossyScale() * c.centre);
        };
        const Vector3 start = centreOfBall();
        h.StepSeconds(3);
        const Vector3 rest = centreOfBall();
        EXPECT_NEAR(c.restHeight, rest.y, 0.03f);
        EXPECT_NEAR(start.x, rest.x, 0.01f);
        EXPECT_NEAR(start.z, rest.z, 0.01f);
        // The origin is not where the ball is.
        EXPECT_GT(glm::length(t.Position() - rest), 0.45f);
    }
}

}  // namespace
