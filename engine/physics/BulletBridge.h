// The physics world's link to Bullet. Bullet simulates the rigid bodies and
// their contacts; the bridge owns Bullet's dynamics world and keeps it in
// step with the components:
//  - every Rigidbody in the world has a Bullet body whose shape is built from
//    the solid colliders of its object (one shape directly, several in a
//    compound), with its centre of mass at their volume-weighted centre;
//  - only solid colliders that belong to no body have a Bullet collision
//    object, for the bodies to collide with. Triggers and colliders of bodies
//    never touch Bullet's broadphase; the broadphase filter keeps the
//    colliders' objects from meeting one another.
// Before a step the bodies take their transforms' poses and the field
// changes made on them; after it simulated bodies write their pose and
// velocities back.
#pragma once

#include <LinearMath/btTransform.h>

#include <memory>
#include <vector>

#include "engine/base/Math.h"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
class btRigidBody;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Rigidbody;
class Transform;
struct WorldPose;

class BulletBridge {
public:
    BulletBridge();
    ~BulletBridge();
    BulletBridge(const BulletBridge&) = delete;
    BulletBridge& operator=(const BulletBridge&) = delete;

    bool Exists() const { return world_ != nullptr; }
    // Creates the dynamics world on first use.
    void Ensure();
    // Takes every body and collider out and frees the dynamics world.
    void Clear(const std::vector<Collider*>& colliders);

    // ---- Colliders that follow their transforms
    // Puts a collider into the simulation or takes it out, as its trigger
    // flag and body ask; `pose` is its shape's world pose.
    void UpdateSimulated(Collider& c, const btTransform& pose);
    void RemoveProxy(Collider& c);
    // A collider in the simulation moved to `pose`.
    void MoveProxy(Collider& c, const btTransform& pose);
    // Makes the collider's shape over for its new shape key (its dimensions
    // changed), in place where the kind of shape stays.
    void Reshape(Collider& c);

    // ---- Bodies
    void Add(Rigidbody& rb);
    // Takes the body out; the colliders that were attached to it are
    // returned detached, to be put back into the simulation on their own.
    void Remove(Rigidbody& rb, std::vector<Collider*>& released);
    void Wake(Rigidbody& rb);
    bool IsSleeping(const Rigidbody& rb) const;
    size_t BodyCount() const { return bodies_.size(); }
    // A collider of the body's object joins or leaves the body's shape.
    void Attach(Collider& c, Rigidbody& rb);
    void Detach(Collider& c);

    // Applies the world's gravity and the bodies' poses and field changes,
    // steps the dynamics world by `dt` and writes the simulated bodies back
    // to their transforms. The colliders of bodies that moved are appended
    // to `moved`.
    void Step(float dt, std::vector<Collider*>& moved);

    // Broadphase filter: which pairs of the simulation's objects are ever
    // tested.
    static bool NeedsPair(const btCollisionObject& a, const btCollisionObject& b);

private:
    // A body in the world with the objects the step reads of it, which lie
    // apart in memory: held side by side so that they can be fetched ahead
    // without first reading the component.
    struct Body {
        Rigidbody* rb;
        const Transform* transform;  // the body's object's, fixed for its life
        const btRigidBody* body;     // rb->body_, made before it joins
        char awake;                  // simulated and awake before the step
    };

    void RefreshAabb(btCollisionObject& object);
    void InsertProxy(Collider& c, const btTransform& pose);
    void ReleaseShape(Rigidbody& rb, Collider& c);
    void SyncBody(Rigidbody& rb);
    void SyncShapeAndPose(Rigidbody& rb, const Transform& transform);
    void ApplyChangedProperties(Rigidbody& rb);
    void RebuildBody(Rigidbody& rb, const WorldPose& pose);
    void PlaceBody(Rigidbody& rb, const WorldPose& pose, bool teleport);
    void ApplyBodyProperties(Rigidbody& rb);
    void WriteBack(Rigidbody& rb);
    static void WriteThroughParent(Rigidbody& rb, Transform& transform);
    // Start fetching what the hand-over before and after the step reads of
    // a body, a few bodies before it is reached.
    [[gnu::always_inline]] static void FetchForSync(const Body& body);
    [[gnu::always_inline]] static void FetchForWriteBack(const Body& body);

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Body> bodies_;
    Vector3 appliedGravity_{0, 0, 0};
};

}  // namespace engine
