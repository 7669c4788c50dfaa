#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <random>

#include "TriggerProbe.h"
#include "engine/base/Time.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeOverlap.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physicstest::TriggerJournal;
using physicstest::TriggerProbe;
using Lines = std::vector<std::string>;

namespace {

// Runs frames until exactly one more fixed step has happened.
void FixedStep(Harness& h, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
        const double before = Time::fixedTime;
        while (Time::fixedTime == before) h.Step();
    }
}

// A trigger box zone with a probe, centred at `z` on the track.
SceneObject& Zone(Harness& h, const std::string& name, float z, float depth = 2) {
    return h.Instantiate(
        R"({"name": ")" + name + R"(", "tag": ")" + name +
        R"(", "transform": {"position": [0, 0, )" + std::to_string(z) +
        R"(]}, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, )" +
        std::to_string(depth) + R"(]}, {"type": "TriggerProbe"}]})");
}

// A solid sphere of radius 0.5 that only follows its transform.
SceneObject& Runner(Harness& h, const std::string& name, float z) {
    return h.Instantiate(
        R"({"name": ")" + name + R"(", "transform": {"position": [0, 0, )" + std::to_string(z) +
        R"(]}, "components": [{"type": "SphereCollider"}, {"type": "TriggerProbe"}]})");
}

void MoveTo(SceneObject& o, float z) {
    o.GetTransform().SetPosition(Vector3(0, 0, z));
}

class TriggerContact : public ::testing::Test {
protected:
    void SetUp() override { TriggerJournal().clear(); }
    Harness h;
};

TEST_F(TriggerContact, BodyMovingThroughAZoneEntersAndExitsOnce) {
    Zone(h, "Zone", 5);
    auto& ball = h.Instantiate(R"({"name": "Ball", "components": [
        {"type": "SphereCollider", "radius": 0.5},
        {"type": "Rigidbody", "useGravity": false, "velocity": [0, 0, 10]},
        {"type": "TriggerProbe"}]})");
    // 10 m/s through a 2 m zone starting 4 m away: inside from about 0.35 s
    // to 0.65 s.
    FixedStep(h, 15);
    EXPECT_EQ((Lines{}), TriggerJournal());
    FixedStep(h, 10);
    EXPECT_EQ((Lines{"Zone enter Ball", "Ball enter Zone"}), TriggerJournal());
    EXPECT_GT(ball.GetTransform().Position().z, 4.0f);
    FixedStep(h, 15);
    EXPECT_EQ((Lines{"Zone enter Ball", "Ball enter Zone", "Zone exit Ball", "Ball exit Zone"}),
              TriggerJournal());
    EXPECT_GT(ball.GetTransform().Position().z, 6.5f);
}

TEST_F(TriggerContact, TransformDrivenColliderStaysThenLeaves) {
    Zone(h, "Fast", 10);
    auto& runner = Runner(h, "Player", 0);
    FixedStep(h);
    MoveTo(runner, 9);
    FixedStep(h);
    MoveTo(runner, 10.5f);
    FixedStep(h, 3);
    EXPECT_EQ((Lines{"Fast enter Player", "Player enter Fast"}), TriggerJournal());
    MoveTo(runner, 11.6f);  // sphere edge 0.1 beyond the zone's far face
    FixedStep(h);
    EXPECT_EQ(
        (Lines{"Fast enter Player", "Player enter Fast", "Fast exit Player", "Player exit Fast"}),
        TriggerJournal());
    EXPECT_EQ(0u, PhysicsWorld::Get().TouchingPairCount());
}

TEST_F(TriggerContact, ColliderLeavingTheWorldWhileTouchingRaisesNoExit) {
    enum class Way { DisableCollider, DeactivateObject, DestroyObject };
    for (Way way : {Way::DisableCollider, Way::DeactivateObject, Way::DestroyObject}) {
        SCOPED_TRACE(static_cast<int>(way));
        Harness local;
        TriggerJournal().clear();
        auto& zone = Zone(local, "Zone", 0);
        auto& runner = Runner(local, "Runner", 0);
        FixedStep(local);
        ASSERT_EQ((Lines{"Zone enter Runner", "Runner enter Zone"}), TriggerJournal());
        TriggerJournal().clear();

        auto* collider = zone.GetComponent<Collider>();
        if (way == Way::DisableCollider) collider->SetEnabled(false);
        if (way == Way::DeactivateObject) zone.SetActive(false);
        if (way == Way::DestroyObject) Destroy(zone);
        FixedStep(local, 2);
        MoveTo(runner, 20);
        FixedStep(local);
        EXPECT_EQ((Lines{}), TriggerJournal());
        EXPECT_EQ(0u, PhysicsWorld::Get().TouchingPairCount());
        if (way == Way::DestroyObject) continue;

        // Back in the world while overlapping again: a fresh entry.
        MoveTo(runner, 0);
        if (way == Way::DisableCollider) collider->SetEnabled(true);
        if (way == Way::DeactivateObject) zone.SetActive(true);
        FixedStep(local);
        EXPECT_EQ((Lines{"Zone enter Runner", "Runner enter Zone"}), TriggerJournal());
    }
}

TEST_F(TriggerContact, CallbacksReachDisabledBehavioursOfActiveObjects) {
    Zone(h, "Zone", 0);
    auto& runner = Runner(h, "Runner", 0);
    runner.GetComponent<TriggerProbe>()->SetEnabled(false);
    FixedStep(h);
    EXPECT_EQ((Lines{"Zone enter Runner", "Runner enter Zone"}), TriggerJournal());
}

TEST_F(TriggerContact, SeveralPairsArriveInCreationOrderAndExitsComeFirst) {
    auto run = [] {
        Harness local;
        TriggerJournal().clear();
        Zone(local, "Z1", 0, 4);
        auto& r1 = Runner(local, "R1", 20);
        Zone(local, "Z2", 3.5f, 2);
        auto& r2 = Runner(local, "R2", 20);
        FixedStep(local);
        // R1 touches both zones, R2 only the first; all begin in one step.
        MoveTo(r2, -1);
        MoveTo(r1, 2.2f);
        FixedStep(local);
        // R1 leaves Z1 and stays in Z2 while R2 moves from Z1 into Z2.
        MoveTo(r1, 3.2f);
        MoveTo(r2, 3.3f);
        FixedStep(local);
        return TriggerJournal();
    };
    const Lines expected{"Z1 enter R1", "R1 enter Z1", "Z1 enter R2", "R2 enter Z1",
                         "R1 enter Z2", "Z2 enter R1", "Z1 exit R1",  "R1 exit Z1",
                         "Z1 exit R2",  "R2 exit Z1",  "Z2 enter R2", "R2 enter Z2"};
    EXPECT_EQ(expected, run());
    EXPECT_EQ(expected, run());
}

TEST_F(TriggerContact, ZoneSwitchedOffByThePlayerFiresOnce) {
    auto& zone = Zone(h, "SimulationStart", 0);
    auto& player = Runner(h, "Player", -5);
    auto& other = Runner(h, "Other", -5);
    // The player switches the zone off on entry; the zone still hears of the
    // same contact, and the other runner's contact with it in the same step
    // is dropped with it.
    player.GetComponent<TriggerProbe>()->onEnter = [](Collider& c) { c.SetEnabled(false); };
    FixedStep(h);
    MoveTo(player, 0);
    MoveTo(other, 0.5f);
    FixedStep(h);
    EXPECT_EQ((Lines{"SimulationStart enter Player", "Player enter SimulationStart"}),
              TriggerJournal());
    EXPECT_FALSE(zone.GetComponent<Collider>()->IsEnabled());
    MoveTo(player, 5);
    FixedStep(h);
    MoveTo(player, 0);
    FixedStep(h);
    EXPECT_EQ(2u, TriggerJournal().size());
}

TEST_F(TriggerContact, CallbackDestroyingTheOtherObjectSkipsItsLaterEvents) {
    auto& enemy = Zone(h, "Enemy", 0);
    Runner(h, "Arrow1", 0);
    Runner(h, "Arrow2", 0.5f);
    enemy.GetComponent<TriggerProbe>()->onEnter = [](Collider& arrow) {
        Destroy(arrow.Owner());
        arrow.Owner().SetActive(false);
    };
    FixedStep(h);
    // Each arrow's own half of the pair is skipped: it was deactivated by the
    // enemy's callback before its turn came.
    EXPECT_EQ((Lines{"Enemy enter Arrow1", "Enemy enter Arrow2"}), TriggerJournal());
    FixedStep(h, 2);
    EXPECT_EQ(0u, PhysicsWorld::Get().TouchingPairCount());
}

TEST_F(TriggerContact, BecomingATriggerStartsContactAndBecomingSolidEndsIt) {
    auto& a = h.Instantiate(R"({"name": "Piece", "components": [
        {"type": "BoxCollider"}, {"type": "TriggerProbe"}]})");
    h.Instantiate(R"({"name": "Ground", "transform": {"position": [0, -0.9, 0]},
        "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]})");
    FixedStep(h, 2);
    EXPECT_EQ((Lines{}), TriggerJournal());
    a.GetComponent<Collider>()->isTrigger = true;
    FixedStep(h);
    EXPECT_EQ((Lines{"Piece enter Ground"}), TriggerJournal());
    a.GetComponent<Collider>()->isTrigger = false;
    FixedStep(h);
    EXPECT_EQ((Lines{"Piece enter Ground", "Piece exit Ground"}), TriggerJournal());
}

TEST_F(TriggerContact, OverlapIsExactShapeOverlapNotBoxes) {
    struct Case {
        const char* name;
        const char* zone;   // collider JSON of the trigger at the origin
        const char* shape;  // collider JSON of the probe
        Vector3 position;
        Vector3 euler;
        bool touching;
    };
    const char* box = R"({"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]})";
    const char* ball = R"({"type": "SphereCollider", "isTrigger": true, "radius": 1})";
    const char* pill =
        R"({"type": "CapsuleCollider", "isTrigger": true, "radius": 0.5, "height": 4})";
    const char* sphere = R"({"type": "SphereCollider", "radius": 1})";
    const char* capsule = R"({"type": "CapsuleCollider", "radius": 0.5, "height": 4})";
    const char* cube = R"({"type": "BoxCollider"})";
    const Case cases[] = {
        {"sphere off the box corner, boxes overlap", box, sphere, {1.6f, 1.6f, 1.6f}, {}, false},
        {"sphere touching the box face", box, sphere, {1.9f, 0, 0}, {}, true},
        {"capsule across the box edge, short of it",
         box,
         capsule,
         {1.6f, 1.6f, 0},
         {0, 0, 45},
         false},
        {"capsule lying into the box", box, capsule, {2.5f, 0, 0}, {0, 0, 90}, true},
        {"turned box facing the box edge, short of it",
         box,
         cube,
         {1.5f, 0, 1.5f},
         {0, 45, 0},
         false},
        {"turned box with its corner inside", box, cube, {1.4f, 0, 0.6f}, {0, 45, 0}, true},
        {"spheres apart on the diagonal", ball, sphere, {1.45f, 1.45f, 0}, {}, false},
        {"spheres overlapping on the diagonal", ball, sphere, {1.4f, 1.3f, 0}, {}, true},
        {"sphere beside the capsule's cap", pill, sphere, {1.1f, 2.6f, 0}, {}, false},
        {"sphere on the capsule's side", pill, sphere, {1.4f, 1, 0}, {}, true},
        {"crossed capsules apart", pill, capsule, {0, 0, 1.05f}, {0, 0, 90}, false},
        {"crossed capsules touching", pill, capsule, {0, 1, 0.95f}, {0, 0, 90}, true},
        {"box corner near the capsule's cap", pill, cube, {0.9f, 2.4f, 0}, {}, false},
        {"box against the capsule's side", pill, cube, {0.9f, 0, 0}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness local;
        TriggerJournal().clear();
        local.Instantiate(R"({"name": "Zone", "components": [)" + std::string(c.zone) + "]}");
        auto& probe = local.Instantiate(R"({"name": "Probe", "components": [)" +
                                        std::string(c.shape) + R"(, {"type": "TriggerProbe"}]})");
        probe.GetTransform().SetPosition(c.position);
        probe.GetTransform().SetEulerAngles(c.euler);
        FixedStep(local);
        EXPECT_EQ(c.touching, !TriggerJournal().empty());
    }
}

TEST_F(TriggerContact, ScaleAndShapeFieldsAreFollowed) {
    Zone(h, "Zone", 0);
    auto& probe = Runner(h, "Probe", 2.4f);  // sphere radius 0.5, zone face at z = 1
    FixedStep(h);
    EXPECT_EQ((Lines{}), TriggerJournal());
    probe.GetTransform().SetLocalScale(Vector3(3, 3, 3));  // radius 1.5 reaches z = 0.9
    FixedStep(h);
    EXPECT_EQ((Lines{"Zone enter Probe", "Probe enter Zone"}), TriggerJournal());
    probe.GetTransform().SetLocalScale(Vector3(1, 1, 1));
    probe.GetComponent<SphereCollider>()->radius = 1.3f;  // reaches z = 1.1: out again
    FixedStep(h);
    EXPECT_EQ(4u, TriggerJournal().size());
    probe.GetComponent<SphereCollider>()->center = Vector3(0, 0, -0.3f);  // reaches z = 0.8
    FixedStep(h);
    EXPECT_EQ(6u, TriggerJournal().size());
}

// Pairs are kept from step to step while the colliders' enlarged boxes still
// overlap. Whatever a collider does between steps, the events are those of
// the shapes touching or not at each step: a slow creep through many renewed
// boxes, jumps away and back, a collider switched off and on again or
// destroyed and replaced before the next step.
TEST_F(TriggerContact, KeptPairsFollowEveryWayAColliderMoves) {
    // Acts on the runner before a step; returns the runner from then on.
    using Between = std::function<SceneObject*(Harness&, SceneObject & runner)>;
    struct Case {
        const char* name;
        float start;  // the runner's z; it touches the zone for |z| <= 1.5
        Between between;
        int steps;
        Lines expected;
    };
    const Lines enter{"Zone enter Runner", "Runner enter Zone"};
    const Lines exit{"Zone exit Runner", "Runner exit Zone"};
    const Lines enterExit{"Zone enter Runner", "Runner enter Zone", "Zone exit Runner",
                          "Runner exit Zone"};
    auto moveTo = [](float z) -> Between {
        return [z](Harness&, SceneObject& r) {
            MoveTo(r, z);
            return &r;
        };
    };
    const std::vector<Case> cases = {
        {"creeps through two centimetres a step", -3,
         [](Harness&, SceneObject& r) {
             MoveTo(r, r.GetTransform().Position().z + 0.02f);
             return &r;
         },
         300, enterExit},
        {"jumps away and back between two steps",
         0,
         [](Harness&, SceneObject& r) {
             MoveTo(r, 100);
             MoveTo(r, 0);
             return &r;
         },
         3,
         {}},
        {"jumps in from far away", 100, moveTo(0.5f), 1, enter},
        {"jumps out to far away", 0, moveTo(-100), 1, exit},
        {"is switched off and on again before the next step", 0,
         [](Harness&, SceneObject& r) {
             r.GetComponent<Collider>()->SetEnabled(false);
             r.GetComponent<Collider>()->SetEnabled(true);
             return &r;
         },
         1, enter},
        {"moves to another layer",
         0,
         [](Harness&, SceneObject& r) {
             r.SetLayer(5);
             return &r;
         },
         2,
         {}},
        {"is destroyed and another takes its place", 1,
         [](Harness& world, SceneObject& r) {
             Lifecycle::DestroyNow(r);
             return &Runner(world, "Runner", 1);
         },
         1, enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness local;
        Zone(local, "Zone", 0);
        SceneObject* runner = &Runner(local, "Runner", c.start);
        FixedStep(local);
        TriggerJournal().clear();
        for (int i = 0; i < c.steps; ++i) {
            runner = c.between(local, *runner);
            FixedStep(local);
        }
        EXPECT_EQ(c.expected, TriggerJournal());
        const bool touching = std::abs(runner->GetTransform().Position().z) <= 1.5f;
        EXPECT_EQ(touching ? 1u : 0u, PhysicsWorld::Get().TouchingPairCount());
    }
}

// A pair's last answer stands while its colliders moved by less than the
// margin the test gave with it. Every step must still give what the exact
// test of that step's shapes gives, also far out in a level, where the
// colliders slide a long way and keep landing on, a rounding step beside, or
// a little off the point where they start or stop touching.
TEST_F(TriggerContact, ReusedAnswersAreThoseOfTheExactTestAtEveryStep) {
    using K = ShapeOverlap::Kind;
    struct Shape {
        const char* json;
        int kind;
        btVector3 dims;
    };
    struct Case {
        const char* name;
        Shape zone, mover;
        Vector3 zoneAt;
        float boundary;   // the mover's height where touching ends, above the zone's x and z
        float zoneSlide;  // how far the zone slides along x each step (the mover: 0.04)
    };
    const Shape track{R"({"type": "BoxCollider", "isTrigger": true, "size": [400, 1, 400]})",
                      K::kBox, btVector3(400, 1, 400)};
    const Shape ball{R"({"type": "SphereCollider", "isTrigger": true, "radius": 1})", K::kSphere,
                     btVector3(1, 0, 0)};
    const Shape sphere{R"({"type": "SphereCollider"})", K::kSphere, btVector3(0.5f, 0, 0)};
    const Shape cube{R"({"type": "BoxCollider"})", K::kBox, btVector3(1, 1, 1)};
    const Shape capsule{R"({"type": "CapsuleCollider"})", K::kCapsule, btVector3(0.5f, 2, 1)};
    const Vector3 far(150, -0.5f, -120);
    const Case cases[] = {
        {"sphere on a track", track, sphere, far, 1, 0},
        {"box on a track", track, cube, far, 1, 0},
        {"capsule standing on a track", track, capsule, far, 1.5f, 0},
        {"sphere over a sliding ball", ball, sphere, far, 1.5f, 0.04f},
        {"capsule under a sliding ball", ball, capsule, far + Vector3(0, 3, 0), -2, 0.04f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness local;
        auto& zone = local.Instantiate(R"({"name": "Zone", "components": [)" +
                                       std::string(c.zone.json) + "]}");
        auto& mover = local.Instantiate(R"({"name": "Mover", "components": [)" +
                                        std::string(c.mover.json) + "]}");
        // Heights around the boundary: on it, a rounding step either side,
        // and off it by a little up to more than any margin.
        const float on = c.zoneAt.y + c.boundary;
        const float heights[] = {on,
                                 std::nextafter(on, 10.0f),
                                 std::nextafter(on, -10.0f),
                                 on + 1e-5f,
                                 on - 1e-5f,
                                 on + 0.002f,
                                 on - 0.002f,
                                 on + 0.03f,
                                 on - 0.03f,
                                 on + 0.2f,
                                 on - 0.2f};
        std::mt19937 random(11);
        std::uniform_int_distribution<size_t> pick(0, std::size(heights) - 1);
        float y = on + 0.5f;
        int touchingSteps = 0;
        for (int step = 0; step < 400; ++step) {
            // Mostly small moves, so that kept answers are tried often.
            if (step % 3 == 0) y = heights[pick(random)];
            zone.GetTransform().SetPosition(c.zoneAt + Vector3(c.zoneSlide * step, 0, 0));
            mover.GetTransform().SetPosition(Vector3(far.x + 0.04f * step, y, far.z));
            FixedStep(local);
            const Vector3 zp = zone.GetTransform().Position();
            const Vector3 mp = mover.GetTransform().Position();
            const btTransform zonePose(btQuaternion::getIdentity(), btVector3(zp.x, zp.y, zp.z));
            const btTransform moverPose(btQuaternion::getIdentity(), btVector3(mp.x, mp.y, mp.z));
            bool decided = false;
            const bool exact =
                ShapeOverlap::Test({c.zone.kind, &zonePose, c.zone.dims},
                                   {c.mover.kind, &moverPose, c.mover.dims}, decided);
            ASSERT_TRUE(decided);
            ASSERT_EQ(exact ? 1u : 0u, PhysicsWorld::Get().TouchingPairCount())
                << "step " << step << " at height " << mp.y;
            touchingSteps += exact ? 1 : 0;
        }
        // Both answers came up many times.
        EXPECT_GT(touchingSteps, 50);
        EXPECT_LT(touchingSteps, 350);
    }
}

}  // namespace
