// Physics figures on a level-sized scene: 2,000 trigger colliders that follow
// their transforms and move every step (half of them overlapping the track,
// as zones and pickups do), 200 simulated bodies kept falling onto a static
// track, and ray casts against all of it. The baseline is Bullet stepping the
// same 200 bodies and track by itself, built as the physics world builds them.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "engine/base/Time.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kTriggers = 2000;
constexpr int kBodies = 200;
constexpr float kHalfArea = 100;  // the scene spans 200 x 200 m

struct Scene {
    std::vector<Transform*> movers;
    std::vector<Vector3> bases;
    std::vector<Rigidbody*> bodies;
    std::mt19937 random{7};
    int step = 0;

    Scene() {
        auto& track = SceneObject::Create("Track");
        track.GetTransform().SetPosition({0, -0.5f, 0});
        track.AddComponent<BoxCollider>().size = Vector3(2 * kHalfArea + 20, 1, 2 * kHalfArea + 20);

        std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
        for (int i = 0; i < kTriggers; ++i) {
            // Built inactive, so that each collider enters the world once, as
            // a trigger.
            auto& o = SceneObject::Create("Trigger");
            o.SetActive(false);
            const Vector3 base(across(random), i % 2 ? 0.4f : 1.6f, across(random));
            o.GetTransform().SetPosition(base);
            Collider* c = nullptr;
            switch (i % 3) {
                case 0:
                    c = &o.AddComponent<BoxCollider>();
                    break;
                case 1:
                    c = &o.AddComponent<SphereCollider>();
                    break;
                default:
                    c = &o.AddComponent<CapsuleCollider>();
                    break;
            }
            c->isTrigger = true;
            o.SetActive(true);
            movers.push_back(&o.GetTransform());
            bases.push_back(base);
        }
        for (int i = 0; i < kBodies; ++i) {
            auto& o = SceneObject::Create("Debris");
            if (i % 2)
                o.AddComponent<BoxCollider>().size = Vector3(0.5f);
            else
                o.AddComponent<SphereCollider>().radius = 0.3f;
            bodies.push_back(&o.AddComponent<Rigidbody>());
            Launch(*bodies.back());
        }
    }

    void Launch(Rigidbody& body) {
        std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
        std::uniform_real_distribution<float> height(4, 12);
        body.GetTransform().SetPosition({across(random), height(random), across(random)});
        body.velocity = Vector3(0);
    }

    // Every trigger slides along the track; two bodies are thrown back up
    // per step, so each falls again every 2 s and none gets to sleep.
    void Advance() {
        ++step;
        const float t = step * Time::fixedDeltaTime;
        for (size_t i = 0; i < movers.size(); ++i) {
            Vector3 p = bases[i];
            p.z += 3 * std::sin(t + static_cast<float>(i));
            movers[i]->SetLocalPosition(p);
        }
        for (int k = 0; k < 2; ++k) Launch(*bodies[(2 * step + k) % bodies.size()]);
    }

    // Runs the scene into its steady state before anything is measured.
    void Settle(PhysicsWorld& world) {
        for (int i = 0; i < 200; ++i) {
            Advance();
            world.Step(Time::fixedDeltaTime);
        }
    }
};

void BM_PhysicsFixedStep(benchmark::State& state) {
    Harness h;
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::Get();
    scene.Settle(world);
    const int64_t allocationsBefore = benchsupport::AllocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        scene.Advance();
        world.Step(Time::fixedDeltaTime);
        ++steps;
    }
    int awake = 0;
    for (Rigidbody* b : scene.bodies) awake += b->IsSleeping() ? 0 : 1;
    state.counters["allocs/step"] =
        static_cast<double>(benchsupport::AllocationCount() - allocationsBefore) /
        static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["touchingPairs"] = static_cast<double>(world.TouchingPairCount());
    state.counters["awakeBodies"] = awake;
}
BENCHMARK(BM_PhysicsFixedStep)->Unit(benchmark::kMillisecond);

// The same bodies, track and throws in a bare Bullet world, set up as the
// physics world sets up its own: what the fixed step costs at the least.
struct BulletOnly {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape trackShape{btVector3(kHalfArea + 10, 0.5f, kHalfArea + 10)};
    btCollisionObject track;
    btBoxShape boxShape{btVector3(0.25f, 0.25f, 0.25f)};
    btSphereShape sphereShape{0.3f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::mt19937 random{7};
    int step = 0;

    BulletOnly() {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        track.setCollisionShape(&trackShape);
        track.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        track.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&track);
        boxShape.setMargin(0.04f);
        // The scene draws its trigger positions first; skip them so the
        // bodies start where the scene's do.
        std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
        for (int i = 0; i < 2 * kTriggers; ++i) across(random);
        for (int i = 0; i < kBodies; ++i) {
            btCollisionShape* shape =
                i % 2 ? static_cast<btCollisionShape*>(&boxShape) : &sphereShape;
            btVector3 inertia;
            shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
            info.m_angularDamping = 1 - std::exp(-0.05f);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
            Launch(*bodies.back());
        }
    }
    ~BulletOnly() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&track);
    }

    void Launch(btRigidBody& body) {
        std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
        std::uniform_real_distribution<float> height(4, 12);
        const float x = across(random), y = height(random), z = across(random);
        const btTransform t(btQuaternion::getIdentity(), btVector3(x, y, z));
        body.setWorldTransform(t);
        body.setInterpolationWorldTransform(t);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.activate(true);
    }
    void Step() {
        ++step;
        for (int k = 0; k < 2; ++k) Launch(*bodies[(2 * step + k) % bodies.size()]);
        world.stepSimulation(Time::fixedDeltaTime, 0);
    }
};

void BM_BulletAloneFixedStep(benchmark::State& state) {
    BulletOnly bullet;
    for (int i = 0; i < 200; ++i) bullet.Step();
    const int64_t allocationsBefore = benchsupport::AllocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        bullet.Step();
        ++steps;
    }
    int awake = 0;
    for (auto& b : bullet.bodies) awake += b->isActive() ? 1 : 0;
    state.counters["allocs/step"] =
        static_cast<double>(benchsupport::AllocationCount() - allocationsBefore) /
        static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["awakeBodies"] = awake;
}
BENCHMARK(BM_BulletAloneFixedStep)->Unit(benchmark::kMillisecond);

void BM_PhysicsRaycast(benchmark::State& state) {
    Harness h;
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::Get();
    scene.Settle(world);
    // 10,000 rays as the bows cast them: 1 m up, down the track, 50 m long,
    // against layers 0 and 3.
    struct Ray {
        Vector3 origin, direction;
    };
    std::vector<Ray> rays;
    std::uniform_real_distribution<float> across(-kHalfArea, kHalfArea);
    std::uniform_real_distribution<float> sideways(-0.3f, 0.3f);
    for (int i = 0; i < 10000; ++i)
        rays.push_back({Vector3(across(scene.random), 1, across(scene.random)),
                        glm::normalize(Vector3(sideways(scene.random), 0, i % 2 ? 1 : -1))});
    size_t next = 0;
    int64_t hits = 0, casts = 0;
    const int64_t allocationsBefore = benchsupport::AllocationCount();
    for (auto _ : state) {
        const Ray& r = rays[next];
        next = next + 1 == rays.size() ? 0 : next + 1;
        RaycastHit hit;
        hits += Physics::Raycast(r.origin, r.direction, 50, 9, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
        ++casts;
    }
    state.counters["hitRate"] =
        static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(casts, 1));
    state.counters["allocs/cast"] =
        static_cast<double>(benchsupport::AllocationCount() - allocationsBefore) /
        static_cast<double>(std::max<int64_t>(casts, 1));
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
