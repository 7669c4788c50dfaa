// The world's query tree against trying every collider: a crowded scene of
// turned boxes, spheres and capsules (triggers and solid ones, on several
// layers, with one floor far larger than the rest) is moved about, partly
// teleported and partly switched off, and after every step the touching pairs
// and a batch of ray casts must equal what testing each collider gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TriggerProbe.h"
#include "engine/base/Time.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeRaycast.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;
using physicstest::TriggerJournal;
using physicstest::TriggerProbe;
using PairSet = std::set<std::pair<std::string, std::string>>;

namespace {

struct Entry {
    SceneObject* object;
    Collider* collider;
    int kind;
    btVector3 dims;
};

btTransform PoseOf(const Entry& e) {
    const Transform& t = e.object->GetTransform();
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

class Crowd {
public:
    explicit Crowd(int count) {
        auto& floor = SceneObject::Create("Floor");
        floor.SetActive(false);
        floor.GetTransform().SetPosition({0, -1, 0});
        auto& slab = floor.AddComponent<BoxCollider>();
        slab.size = Vector3(200, 1, 200);
        floor.AddComponent<TriggerProbe>();
        floor.SetActive(true);
        entries.push_back({&floor, &slab, ShapeOverlap::kBox, btVector3(200, 1, 200)});
        std::uniform_real_distribution<float> size(0.2f, 2.5f);
        for (int i = 0; i < count; ++i) {
            auto& o = SceneObject::Create("C" + std::to_string(i));
            o.SetLayer(i % 4);
            // Built inactive: until the next step a collider is seen as it
            // was when it entered the world.
            o.SetActive(false);
            Place(o.GetTransform());
            Entry e{&o, nullptr, 1 + i % 3, btVector3(0, 0, 0)};
            if (e.kind == ShapeOverlap::kBox) {
                auto& c = o.AddComponent<BoxCollider>();
                c.size = Vector3(size(random), size(random), size(random));
                e.collider = &c;
                e.dims = btVector3(c.size.x, c.size.y, c.size.z);
            } else if (e.kind == ShapeOverlap::kSphere) {
                auto& c = o.AddComponent<SphereCollider>();
                c.radius = size(random) * 0.5f;
                e.collider = &c;
                e.dims = btVector3(c.radius, 0, 0);
            } else {
                auto& c = o.AddComponent<CapsuleCollider>();
                c.radius = size(random) * 0.3f;
                c.height = size(random) * 2;
                c.direction = i / 3 % 3;
                e.collider = &c;
                e.dims = btVector3(c.radius, c.height, static_cast<float>(c.direction));
            }
            e.collider->isTrigger = i % 2 == 0;
            o.AddComponent<TriggerProbe>();
            o.SetActive(true);
            entries.push_back(e);
        }
    }

    void Place(Transform& t) {
        std::uniform_real_distribution<float> across(-12, 12);
        std::uniform_real_distribution<float> up(-1, 3), angle(0, 360);
        t.SetPosition({across(random), up(random), across(random)});
        t.SetEulerAngles({angle(random), angle(random), angle(random)});
    }

    void Drift(Entry& e) {
        std::uniform_real_distribution<float> step(-0.4f, 0.4f);
        Transform& t = e.object->GetTransform();
        t.SetPosition(t.Position() + Vector3(step(random), step(random), step(random)));
    }

    bool InWorld(const Entry& e) const {
        return e.collider->IsEnabled() && e.object->IsActiveInHierarchy();
    }

    PairSet ExpectedTouching() const {
        PairSet pairs;
        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = a + 1; b < entries.size(); ++b) {
                const Entry& x = entries[a];
                const Entry& y = entries[b];
                if (!InWorld(x) || !InWorld(y)) continue;
                if (!x.collider->isTrigger && !y.collider->isTrigger) continue;
                const btTransform px = PoseOf(x), py = PoseOf(y);
                bool decided;
                if (ShapeOverlap::Test({x.kind, &px, x.dims}, {y.kind, &py, y.dims}, decided))
                    pairs.insert(std::minmax(x.object->GetName(), y.object->GetName()));
            }
        return pairs;
    }

    // The first collider a ray meets, by trying every one.
    const Entry* ExpectedHit(const Vector3& origin, const Vector3& dir, float maxDistance, int mask,
                             float& distance) const {
        const Entry* best = nullptr;
        distance = maxDistance;
        for (const Entry& e : entries) {
            if (!InWorld(e) || !((static_cast<uint32_t>(mask) >> e.object->GetLayer()) & 1u))
                continue;
            const btTransform pose = PoseOf(e);
            btScalar t;
            btVector3 n;
            if (ShapeRaycast::Test({e.kind, &pose, e.dims}, btVector3(origin.x, origin.y, origin.z),
                                   btVector3(dir.x, dir.y, dir.z), distance, t, n)) {
                best = &e;
                distance = t;
            }
        }
        return best;
    }

    std::mt19937 random{3};
    std::vector<Entry> entries;
};

// Follows the touching pairs from the enter and exit callbacks.
void Apply(PairSet& touching, const std::vector<std::string>& journal) {
    for (const std::string& line : journal) {
        std::istringstream in(line);
        std::string self, what, other;
        in >> self >> what >> other;
        if (self > other) continue;  // each pair is reported to both sides
        if (what == "enter") {
            EXPECT_TRUE(touching.insert({self, other}).second) << "entered twice: " << line;
        } else {
            EXPECT_EQ(1u, touching.erase({self, other})) << "exit without entry: " << line;
        }
    }
}

void CheckRays(Crowd& crowd, int count) {
    std::uniform_real_distribution<float> across(-15, 15), unit(-1, 1);
    const int masks[] = {Physics::AllLayers, 1, 0b1010, 0b0111};
    int hits = 0;
    for (int i = 0; i < count; ++i) {
        const Vector3 origin(across(crowd.random), 1 + 2 * unit(crowd.random),
                             across(crowd.random));
        const Vector3 dir = glm::normalize(
            Vector3(unit(crowd.random), 0.3f * unit(crowd.random), unit(crowd.random)));
        const int mask = masks[i % 4];
        const float maxDistance = i % 5 == 0 ? 4.0f : 40.0f;
        float expectedDistance;
        const Entry* expected = crowd.ExpectedHit(origin, dir, maxDistance, mask, expectedDistance);
        RaycastHit hit;
        const bool found = Physics::Raycast(origin, dir, maxDistance, mask, hit);
        ASSERT_EQ(expected != nullptr, found)
            << "ray " << i << (expected ? " expected " + expected->object->GetName() : "");
        if (!found) continue;
        ++hits;
        EXPECT_EQ(expected->object->GetName(), hit.collider->GetName()) << "ray " << i;
        // The world normalises the direction itself; at a glancing angle
        // that last bit shows in the distance.
        EXPECT_NEAR(expectedDistance, hit.distance, 1e-3f) << "ray " << i;
    }
    EXPECT_GT(hits, count / 4);
}

TEST(PhysicsWorld, QueryTreeMatchesTryingEveryCollider) {
    Harness h;
    TriggerJournal().clear();
    Crowd crowd(300);
    PhysicsWorld& world = PhysicsWorld::Get();
    // Before any step every collider still waits for the tree.
    EXPECT_EQ(0u, world.TreeColliderCount());
    CheckRays(crowd, 150);

    PairSet touching;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        for (size_t i = 1; i < crowd.entries.size(); ++i) {
            Entry& e = crowd.entries[i];
            if ((i + static_cast<size_t>(round)) % 40 == 0)
                crowd.Place(e.object->GetTransform());  // a jump: it waits outside the tree
            else
                crowd.Drift(e);
        }
        // Some leave the world, which drops their pairs without an exit, and
        // some come back.
        for (size_t i = 5 + static_cast<size_t>(round); i < crowd.entries.size(); i += 37) {
            Entry& e = crowd.entries[i];
            const std::string name = e.object->GetName();
            if (round % 3 == 2) {
                e.object->SetActive(!e.object->IsActiveInHierarchy());
            } else {
                e.collider->SetEnabled(!e.collider->IsEnabled());
            }
            if (!crowd.InWorld(e))
                std::erase_if(touching,
                              [&](const auto& p) { return p.first == name || p.second == name; });
        }
        TriggerJournal().clear();
        world.Step(Time::fixedDeltaTime);
        Apply(touching, TriggerJournal());
        EXPECT_EQ(crowd.ExpectedTouching(), touching);
        EXPECT_EQ(touching.size(), world.TouchingPairCount());
        CheckRays(crowd, 250);
        if (round == 0) {
            // Built over everything; the jumps of later rounds wait outside.
            EXPECT_GT(world.TreeColliderCount(), 250u);
            EXPECT_EQ(0u, world.WaitingColliderCount());
        }
        if (round == 1) {
            EXPECT_GE(world.WaitingColliderCount(), 5u);
        }
    }
    EXPECT_GT(touching.size(), 50u);
}

// A collider on a child object is placed where its whole chain of transforms
// puts it: a move, turn or scale of its parent (or grandparent) carries it
// into a zone, and a ray cast finds it there, not where it was.
TEST(PhysicsWorld, ChildCollidersFollowEveryChangeOfTheirParents) {
    struct Case {
        const char* name;
        Vector3 zone;  // centre of a 2 m trigger box
        std::function<void(Transform& parent, Transform& grandparent)> change;
    };
    // The child sits 4 m along the parent's z axis: at (0, 0, 4) until a
    // change carries it.
    const std::vector<Case> cases = {
        {"the parent moves",
         {4, 0, 0},
         [](Transform& p, Transform&) {
             p.SetLocalPosition({4, 0, -4});
         }},
        {"the parent turns",
         {4, 0, 0},
         [](Transform& p, Transform&) {
             p.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
         }},
        {"the parent grows",
         {0, 0, 8},
         [](Transform& p, Transform&) { p.SetLocalScale(Vector3(2)); }},
        {"the grandparent moves",
         {0, 0, -4},
         [](Transform&, Transform& g) {
             g.SetLocalPosition({0, 0, -8});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        TriggerJournal().clear();
        auto& zone = SceneObject::Create("Zone");
        zone.GetTransform().SetPosition(c.zone);
        auto& box = zone.AddComponent<BoxCollider>();
        box.size = Vector3(2);
        box.isTrigger = true;
        zone.AddComponent<TriggerProbe>();
        auto& grandparent = SceneObject::Create("Grandparent");
        auto& parent = SceneObject::Create("Parent");
        parent.GetTransform().SetParent(&grandparent.GetTransform());
        auto& child = SceneObject::Create("Child");
        child.SetLayer(3);  // apart from the zone for the ray casts
        child.GetTransform().SetParent(&parent.GetTransform());
        child.GetTransform().SetLocalPosition({0, 0, 4});
        auto& sphere = child.AddComponent<SphereCollider>();
        sphere.radius = 0.25f;
        PhysicsWorld& world = PhysicsWorld::Get();
        world.Step(Time::fixedDeltaTime);
        world.Step(Time::fixedDeltaTime);
        EXPECT_TRUE(TriggerJournal().empty());

        c.change(parent.GetTransform(), grandparent.GetTransform());
        world.Step(Time::fixedDeltaTime);
        EXPECT_EQ((std::vector<std::string>{"Zone enter Child"}), TriggerJournal());
        const Vector3 at = child.GetTransform().Position();
        EXPECT_NEAR(c.zone.x, at.x, 1e-4f);
        EXPECT_NEAR(c.zone.z, at.z, 1e-4f);
        // Straight down onto where the chain puts the child, whose radius
        // grew with any scale.
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(at + Vector3(0, 5, 0), {0, -1, 0}, 10, 1 << 3, &hit));
        EXPECT_EQ(&sphere, hit.collider.Get());
        EXPECT_NEAR(5 - 0.25f * parent.GetTransform().LocalScale().y, hit.distance, 1e-4f);
        // Where it was before, nothing is found any more.
        EXPECT_FALSE(world.Raycast({0, 5, 4}, {0, -1, 0}, 10, 1 << 3, nullptr));
    }
}

// A collider without a parent notices a change of any one component of its
// transform's rotation or scale, or of its own centre, whether or not it also
// moved in that step: ray casts find the box where the change puts it, and
// its old extent alone is not found any more.
TEST(PhysicsWorld, EveryComponentOfATurnScaleOrCentreIsFollowed) {
    struct Case {
        const char* name;
        std::function<void(Transform&, BoxCollider&)> change;
        float probeX, probeZ;  // a ray straight down here meets the box only after the change
        float distance;        // from 5 m above the object's origin
    };
    const std::vector<Case> cases = {
        {"the scale grows along x",
         [](Transform& t, BoxCollider&) {
             t.SetLocalScale({4, 1, 1});
         },
         1.5f, 0, 4.5f},
        {"the scale grows along y",
         [](Transform& t, BoxCollider&) {
             t.SetLocalScale({1, 3, 1});
         },
         0, 0, 3.5f},
        {"the scale grows along z",
         [](Transform& t, BoxCollider&) {
             t.SetLocalScale({1, 1, 4});
         },
         0, 1.5f, 4.5f},
        {"the centre moves along x",
         [](Transform&, BoxCollider& b) {
             b.center = {3, 0, 0};
         },
         3, 0, 4.5f},
        {"the centre moves along z",
         [](Transform&, BoxCollider& b) {
             b.center = {0, 0, 3};
         },
         0, 3, 4.5f},
        {"it turns about y",
         [](Transform& t, BoxCollider&) {
             t.SetLocalRotation(glm::angleAxis(glm::radians(45.0f), Vector3(0, 1, 0)));
         },
         0.65f, 0, 4.5f},
        {"it turns about z",
         [](Transform& t, BoxCollider&) {
             t.SetLocalRotation(glm::angleAxis(glm::radians(45.0f), Vector3(0, 0, 1)));
         },
         0, 0, 5 - 0.5f * std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        for (const bool moves : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (moves ? ", moving too" : ""));
            Harness h;
            auto& o = SceneObject::Create("Box");
            auto& box = o.AddComponent<BoxCollider>();
            box.size = Vector3(1);
            box.isTrigger = true;
            PhysicsWorld& world = PhysicsWorld::Get();
            Transform& t = o.GetTransform();
            const Vector3 down(0, -1, 0);
            for (int i = 0; i < 2; ++i) {
                if (moves) t.SetLocalPosition({0, 0, 0.001f * static_cast<float>(i)});
                world.Step(Time::fixedDeltaTime);
            }
            const Vector3 origin = moves ? Vector3(0, 0, 0.002f) : Vector3(0);
            const Vector3 probe = origin + Vector3(c.probeX, 5, c.probeZ);
            if (c.probeX != 0 || c.probeZ != 0) {
                EXPECT_FALSE(world.Raycast(probe, down, 10, ~0, nullptr));
            }

            if (moves) t.SetLocalPosition(origin);
            c.change(t, box);
            world.Step(Time::fixedDeltaTime);
            RaycastHit hit;
            ASSERT_TRUE(world.Raycast(probe, down, 10, ~0, &hit));
            EXPECT_EQ(&box, hit.collider.Get());
            EXPECT_NEAR(c.distance, hit.distance, 1e-4f);
        }
    }
}

// The colliders of simulated bodies are where their bodies put them after
// every step: a crowd of tumbling spheres and boxes (some off their object's
// centre, some scaled, some on a turned parent) falls through trigger zones
// onto a floor while bodies are thrown, a spinning sphere grows and shrinks,
// and bodies leave the world and come back. The touching pairs and ray casts
// must equal what testing each collider at its transform's pose gives.
TEST(PhysicsWorld, CollidersOfTumblingBodiesAreWhereTheirBodiesPutThem) {
    Harness h;
    TriggerJournal().clear();
    std::mt19937 random{5};
    std::uniform_real_distribution<float> across(-6, 6), unit(-1, 1);
    struct Shape {
        SceneObject* object;
        Collider* collider;
    };
    std::vector<Shape> shapes;
    auto& floor = SceneObject::Create("Floor");
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    auto& slab = floor.AddComponent<BoxCollider>();
    slab.size = Vector3(40, 1, 40);
    floor.AddComponent<TriggerProbe>();
    shapes.push_back({&floor, &slab});
    for (int i = 0; i < 24; ++i) {
        auto& zone = SceneObject::Create("Z" + std::to_string(i));
        zone.GetTransform().SetPosition({across(random), 0.3f + 1.5f * (i % 3), across(random)});
        zone.GetTransform().SetEulerAngles({0, 37.0f * i, i % 4 == 0 ? 20.0f : 0.0f});
        Collider* c = nullptr;
        if (i % 2) {
            auto& box = zone.AddComponent<BoxCollider>();
            box.size = Vector3(1.5f, 0.8f, 2);
            c = &box;
        } else {
            auto& sphere = zone.AddComponent<SphereCollider>();
            sphere.radius = 0.9f;
            c = &sphere;
        }
        c->isTrigger = true;
        zone.AddComponent<TriggerProbe>();
        shapes.push_back({&zone, c});
    }
    std::vector<Rigidbody*> bodies;
    std::vector<SphereCollider*> growing;
    for (int i = 0; i < 30; ++i) {
        auto& o = SceneObject::Create("B" + std::to_string(i));
        if (i % 6 == 5) {
            auto& parent = SceneObject::Create("P" + std::to_string(i));
            parent.GetTransform().SetPosition({across(random), 1, across(random)});
            parent.GetTransform().SetEulerAngles({0, 50.0f * i, 0});
            o.GetTransform().SetParent(&parent.GetTransform(), false);
        }
        o.GetTransform().SetLocalPosition({across(random), 2.0f + i % 5, across(random)});
        if (i % 4 == 3) o.GetTransform().SetLocalScale(Vector3(1.5f));
        const Vector3 offCentre = i % 3 == 0 ? Vector3(0.25f, 0.1f, -0.15f) : Vector3(0);
        Collider* c = nullptr;
        if (i % 2) {
            auto& box = o.AddComponent<BoxCollider>();
            box.size = Vector3(0.6f);
            c = &box;
        } else {
            auto& sphere = o.AddComponent<SphereCollider>();
            sphere.radius = 0.35f;
            if (i % 10 == 0) growing.push_back(&sphere);
            c = &sphere;
        }
        c->center = offCentre;
        o.AddComponent<TriggerProbe>();
        auto& body = o.AddComponent<Rigidbody>();
        body.velocity = Vector3(unit(random), 0, unit(random));
        body.angularVelocity = 4.0f * Vector3(unit(random), unit(random), unit(random));
        shapes.push_back({&o, c});
        bodies.push_back(&body);
    }

    auto inWorld = [](const Shape& s) {
        return s.collider->IsEnabled() && s.object->IsActiveInHierarchy();
    };
    // The shape where its transform puts it now, as the collider describes
    // it.
    auto placed = [](const Shape& s, btTransform& pose) {
        const Transform& t = s.object->GetTransform();
        const Quaternion q = t.Rotation();
        const Vector3 scale = t.LossyScale();
        const Vector3 p = t.Position() + q * (scale * s.collider->center);
        pose = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
        if (auto* box = dynamic_cast<const BoxCollider*>(s.collider)) {
            const Vector3 size = glm::abs(box->size * scale);
            return ShapeOverlap::Shape{ShapeOverlap::kBox, &pose,
                                       btVector3(size.x, size.y, size.z)};
        }
        const float radius = std::abs(static_cast<const SphereCollider*>(s.collider)->radius) *
                             std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        return ShapeOverlap::Shape{ShapeOverlap::kSphere, &pose, btVector3(radius, 0, 0)};
    };
    auto expectedTouching = [&] {
        PairSet pairs;
        for (size_t a = 0; a < shapes.size(); ++a)
            for (size_t b = a + 1; b < shapes.size(); ++b) {
                const Shape& x = shapes[a];
                const Shape& y = shapes[b];
                if (!inWorld(x) || !inWorld(y)) continue;
                if (!x.collider->isTrigger && !y.collider->isTrigger) continue;
                btTransform px, py;
                bool decided;
                if (ShapeOverlap::Test(placed(x, px), placed(y, py), decided))
                    pairs.insert(std::minmax(x.object->GetName(), y.object->GetName()));
            }
        return pairs;
    };
    int hits = 0;
    auto checkRays = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const Vector3 origin(across(random), 0.5f + 2 * (unit(random) + 1), across(random));
            const Vector3 dir =
                glm::normalize(Vector3(unit(random), -0.5f * (unit(random) + 1), unit(random)));
            const Shape* expected = nullptr;
            float distance = 30;
            for (const Shape& s : shapes) {
                if (!inWorld(s)) continue;
                btTransform pose;
                btScalar t;
                btVector3 n;
                // Of two met at the same distance (a ray that starts inside
                // both), the older one.
                if (ShapeRaycast::Test(placed(s, pose), btVector3(origin.x, origin.y, origin.z),
                                       btVector3(dir.x, dir.y, dir.z), distance, t, n) &&
                    (!expected || t < distance)) {
                    expected = &s;
                    distance = t;
                }
            }
            RaycastHit hit;
            const bool found = Physics::Raycast(origin, dir, 30, Physics::AllLayers, hit);
            ASSERT_EQ(expected != nullptr, found)
                << "ray " << i << (expected ? " expected " + expected->object->GetName() : "");
            if (!found) continue;
            ++hits;
            EXPECT_EQ(expected->object->GetName(), hit.collider->GetName()) << "ray " << i;
            EXPECT_NEAR(distance, hit.distance, 1e-3f) << "ray " << i;
        }
    };

    PhysicsWorld& world = PhysicsWorld::Get();
    PairSet touching;
    size_t mostTouching = 0;
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(step);
        if (step % 7 == 3) {
            // Thrown back up, turned and spinning.
            Rigidbody& thrown = *bodies[static_cast<size_t>(step) % bodies.size()];
            thrown.GetTransform().SetLocalPosition({across(random), 5, across(random)});
            thrown.GetTransform().SetLocalEulerAngles({90 * unit(random), 180 * unit(random), 0});
            thrown.velocity = Vector3(0, 1, 0);
            thrown.angularVelocity = Vector3(0, 6, 2);
        }
        if (step % 10 == 5)
            for (SphereCollider* s : growing) s->radius = s->radius < 0.4f ? 0.5f : 0.35f;
        // Bodies in the middle of the world's list leave and come back; one
        // loses its body only, and its collider stays where it is left.
        auto away = [&](SceneObject& o) {
            const std::string name = o.GetName();
            std::erase_if(touching,
                          [&](const auto& p) { return p.first == name || p.second == name; });
        };
        if (step == 30) {
            bodies[3]->Owner().SetActive(false);
            away(bodies[3]->Owner());
        }
        if (step == 40) bodies[14]->SetEnabled(false);
        if (step == 60) bodies[3]->Owner().SetActive(true);
        if (step == 80) bodies[14]->SetEnabled(true);
        TriggerJournal().clear();
        world.Step(Time::fixedDeltaTime);
        Apply(touching, TriggerJournal());
        ASSERT_EQ(expectedTouching(), touching);
        mostTouching = std::max(mostTouching, touching.size());
        checkRays(40);
    }
    EXPECT_GT(mostTouching, 20u);
    EXPECT_GT(hits, 1000);
    // Most bodies turned and every sphere that grew is still spinning when
    // it is measured.
    int turned = 0;
    for (Rigidbody* b : bodies)
        turned += std::abs(b->GetTransform().LocalRotation().w) < 0.999f ? 1 : 0;
    EXPECT_GT(turned, 20);
    for (SphereCollider* s : growing)
        EXPECT_GT(glm::length(s->GetComponent<Rigidbody>()->angularVelocity), 0.1f);
}

}  // namespace
