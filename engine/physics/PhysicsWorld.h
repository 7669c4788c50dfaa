// The engine's physics world, driven from the fixed steps of the frame loop.
// It keeps the colliders and bodies of active objects and hands each part of
// the work to the part that owns it:
//  - BulletBridge: Bullet simulates the rigid bodies and their contacts with
//    solid colliders;
//  - ColliderIndex: every collider's shape and world pose, in a bounding
//    volume hierarchy that ray casts and trigger contact search;
//  - TriggerContact: the touching pairs with a trigger among them, and the
//    enter and exit events delivered after the step.
//
// One fixed step:
//  1. colliders take their transforms' poses (only those that moved are
//     recomputed) and the changes to their fields;
//  2. bodies take theirs and their pending forces; the dynamics world steps
//     by the fixed time step; simulated bodies write their world pose and
//     velocities back, and their colliders take the new poses;
//  3. the query tree is refitted to the new boxes, or rebuilt;
//  4. trigger contact finds the touching pairs and delivers exits, then
//     enters.
// A collider that leaves the world (disabled, deactivated, destroyed) drops
// its pairs without an exit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Subsystem.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/ColliderIndex.h"
#include "engine/physics/TriggerContact.h"

class btCollisionObject;

namespace engine {

class Collider;
class Rigidbody;
class Transform;
struct RaycastHit;
struct WorldPose;

class PhysicsWorld final : public Subsystem {
public:
    static PhysicsWorld& Get();

    int Order() const override { return 0; }
    void OnFixedStep() override;
    // Back to an empty world with the default gravity (engine reset).
    void OnReset();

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
    size_t BodyCount() const { return bullet_.BodyCount(); }
    size_t TouchingPairCount() const { return triggers_.TouchingPairCount(); }

    // Broadphase filter: which pairs of the simulation's objects are ever
    // tested.
    static bool NeedsPair(const btCollisionObject& a, const btCollisionObject& b) {
        return BulletBridge::NeedsPair(a, b);
    }

    // Colliders in the query tree and colliders waiting for its next build;
    // for tests of the tree's upkeep.
    size_t TreeColliderCount() const { return index_.TreeColliderCount(); }
    size_t WaitingColliderCount() const { return index_.WaitingColliderCount(); }

private:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void Clear();
    // The collider's watched shape fields against the copy its slot keeps.
    static bool ShapeFieldsChanged(const Collider& c, const ColliderIndex::Slot& slot);
    static void KeepShapeFields(const Collider& c, ColliderIndex::Slot& slot);
    // The step's usual case: a collider that did not change or only
    // translated is brought up to date from its slot alone; false when it
    // needs the full update.
    bool FollowTranslation(uint32_t i, Collider& c, ColliderIndex::Slot& slot, bool trigger,
                           const WorldPose& pose);
    void SyncCollider(Collider& c, const Transform& transform);
    void PlaceCollider(Collider& c, const WorldPose& pose);
    void UpdateSimulated(Collider& c);

    std::vector<Collider*> colliders_;
    BulletBridge bullet_;
    ColliderIndex index_;
    TriggerContact triggers_;
    std::vector<Collider*> moved_;     // colliders of bodies the step moved
    std::vector<Collider*> released_;  // colliders of a body that left
    uint64_t serial_ = 0;
    bool stepping_ = false;
};

}  // namespace engine
