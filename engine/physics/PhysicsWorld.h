// The engine's physics world on Bullet, driven from the fixed steps of the
// frame loop. Each enabled collider on an active object has one collision
// object (its proxy) that follows the collider's transform; ray casts and
// trigger contact use the proxies. Each enabled Rigidbody has one Bullet body
// built from the solid colliders of its object.
//
// One fixed step:
//  1. proxies and kinematic bodies take their transforms' poses (only those
//     that moved touch the broadphase); field changes on colliders and bodies
//     are applied; pending forces go to the bodies;
//  2. the dynamics world steps by the fixed time step (proxy-to-proxy pairs
//     are skipped: they never carry contact response);
//  3. simulated bodies write their world pose and velocities back;
//  4. every broadphase pair of proxies with a trigger among them is tested for
//     exact shape overlap; the touching set is compared with the previous one;
//  5. exits, then enters, each in order of the pair's collider serials, are
//     delivered to every component of both objects. Events are collected
//     before any is delivered, so callbacks may disable or destroy colliders.
// A collider that leaves the world (disabled, deactivated, destroyed) drops
// its pairs without an exit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Component;
class Rigidbody;
class Transform;
struct RaycastHit;

class PhysicsWorld final : public Subsystem {
public:
    static PhysicsWorld& Get();

    int Order() const override { return 0; }
    void OnFixedStep() override;
    void OnReset() override;

    // One step of `dt` seconds with trigger delivery; OnFixedStep runs it with
    // the fixed time step.
    void Step(float dt);

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 RaycastHit* hit);

    // Called by the components as they enter and leave the world.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Wake(Rigidbody& body);
    bool IsSleeping(const Rigidbody& body) const;

    uint64_t NextSerial() { return ++serial_; }
    size_t ColliderCount() const { return colliders_.size(); }
    size_t BodyCount() const { return bodies_.size(); }
    size_t TouchingPairCount() const { return touching_.size(); }

    // Broadphase filter: which pairs of collision objects are ever tested.
    static bool NeedsPair(const btCollisionObject& a, const btCollisionObject& b);

private:
    PhysicsWorld();
    ~PhysicsWorld() override;

    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct Pair {
        uint64_t first, second;  // collider serials, first < second
        Collider* a;
        Collider* b;
        bool operator<(const Pair& o) const {
            return first != o.first ? first < o.first : second < o.second;
        }
        bool operator==(const Pair& o) const { return first == o.first && second == o.second; }
    };
    struct Event {
        Ref<Collider> a, b;
        bool enter;
    };

    static Pose ReadPose(const Transform& t);
    void EnsureWorld();
    void Clear();

    void SyncCollider(Collider& c);
    void PlaceProxy(Collider& c, const Pose& pose);
    void RebuildShape(Collider& c);
    void RefreshAabb(btCollisionObject& object);
    void InsertProxy(Collider& c);
    void RemoveProxy(Collider& c);
    void Attach(Collider& c, Rigidbody& rb);
    void Detach(Collider& c);
    void ReleaseShape(Rigidbody& rb, Collider& c);

    void SyncBody(Rigidbody& rb);
    void RebuildBody(Rigidbody& rb, const Pose& pose);
    void PlaceBody(Rigidbody& rb, const Pose& pose, bool teleport);
    void ApplyBodyProperties(Rigidbody& rb);
    void WriteBack(Rigidbody& rb);

    void FindTouching();
    static bool Overlap(const Collider& a, const Collider& b);
    void Deliver();
    void DeliverTo(Collider& self, Collider& other, bool enter);

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<char> awake_;  // per body: simulated and awake before the step
    std::vector<Pair> touching_, current_;
    std::vector<Event> events_;
    std::vector<Ref<Component>> targets_;
    Vector3 appliedGravity_{0, 0, 0};
    uint64_t serial_ = 0;
    uint32_t step_ = 1;  // steps taken; 0 marks a pair that was never tested
    bool stepping_ = false;
};

}  // namespace engine
