// The engine's physics world, driven from the fixed steps of the frame loop.
// Bullet simulates the rigid bodies and their contacts; everything else is
// the world's own:
//  - every enabled collider on an active object has a slot holding its shape
//    and world pose; the slots' boxes sit in a bounding volume hierarchy
//    (ColliderTree) that ray casts and trigger contact search. Colliders that
//    joined (or jumped far) since the tree was last built wait in a short
//    list with a small tree of its own; colliders that left keep an empty box
//    until the next build.
//  - only solid colliders that belong to no body also have a Bullet collision
//    object, for the bodies to collide with. Triggers and colliders of bodies
//    never touch Bullet's broadphase.
//
// One fixed step:
//  1. colliders and kinematic bodies take their transforms' poses (only those
//     that moved are recomputed); field changes on colliders and bodies are
//     applied; pending forces go to the bodies;
//  2. the dynamics world steps by the fixed time step;
//  3. simulated bodies write their world pose and velocities back, and their
//     colliders take the new poses;
//  4. the tree is refitted to the new boxes, or rebuilt when colliders came
//     and went or it grew loose;
//  5. every pair of colliders of different objects with a trigger among them
//     whose boxes overlap is tested for exact shape overlap; the touching set
//     is compared with the previous one;
//  6. exits, then enters, each in order of the pair's collider serials, are
//     delivered to every component of both objects. Events are collected
//     before any is delivered, so callbacks may disable or destroy colliders.
// A collider that leaves the world (disabled, deactivated, destroyed) drops
// its pairs without an exit.
#pragma once

#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/base/Subsystem.h"
#include "engine/physics/ColliderTree.h"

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
class SceneObject;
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

    // Broadphase filter: which pairs of the simulation's objects are ever
    // tested.
    static bool NeedsPair(const btCollisionObject& a, const btCollisionObject& b);

    // Colliders in the query tree and colliders waiting for its next build;
    // for tests of the tree's upkeep.
    size_t TreeColliderCount() const;
    size_t WaitingColliderCount() const;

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
    // A collider's shape as queries see it.
    struct Slot {
        btTransform pose;    // world pose of the shape's centre
        btVector3 dims;      // as in the collider's shape key
        Collider* collider;  // null once it left the world
        const SceneObject* owner;
        const Transform* transform;  // the owner's
        uint64_t serial;             // the collider's
        int kind;
        bool trigger;
    };

    static Pose ReadPose(const Transform& t);
    void EnsureWorld();
    void Clear();

    void SyncCollider(Collider& c, const Transform& transform);
    void PlaceCollider(Collider& c, const Pose& pose);
    void RebuildShape(Collider& c);
    void RefreshAabb(btCollisionObject& object);
    // Puts a collider into the simulation or takes it out, as its trigger
    // flag and body ask.
    void UpdateSimulated(Collider& c);
    void InsertProxy(Collider& c);
    void RemoveProxy(Collider& c);
    void FreeSlot(Collider& c);
    void UpdateTree();
    void RebuildTree();
    void Attach(Collider& c, Rigidbody& rb);
    void Detach(Collider& c);
    void ReleaseShape(Rigidbody& rb, Collider& c);

    void SyncBody(Rigidbody& rb);
    void RebuildBody(Rigidbody& rb, const Pose& pose);
    void PlaceBody(Rigidbody& rb, const Pose& pose, bool teleport);
    void ApplyBodyProperties(Rigidbody& rb);
    void WriteBack(Rigidbody& rb);

    void FindTouching();
    void TestPair(uint32_t a, uint32_t b);
    static bool Overlap(const Slot& a, const Slot& b);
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
    std::vector<Slot> slots_;
    std::vector<ColliderTree::Box> boxes_;  // per slot, slack included
    ColliderTree tree_;
    uint32_t treeSize_ = 0;   // slots [0, treeSize_) are the tree's items
    uint32_t deadSlots_ = 0;  // tree items whose collider left
    // Slots [treeSize_, waitingEnd_) are the items of a small tree of the
    // waiting colliders, as of the last step; later ones are tried one by one.
    ColliderTree waitingTree_;
    uint32_t waitingEnd_ = 0;
    std::vector<Pair> touching_, current_, scratch_;
    std::vector<Event> events_, enters_;
    std::vector<Ref<Component>> targets_;
    Vector3 appliedGravity_{0, 0, 0};
    uint64_t serial_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
