// A physics body. The solid colliders on the same object form its shape. A
// kinematic body follows its transform and pushes simulated bodies; a simulated
// (non-kinematic) body falls under gravity, collides with solid colliders and
// other bodies, and writes its world pose back to its transform after every
// step. Fields are plain members: the world applies changes to them before the
// next step and refreshes `velocity` and `angularVelocity` after it.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;
class BulletBridge;

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s², over the next step, independent of mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, independent of mass
};

class Rigidbody : public Component {
    ARVELLE_TYPE(Rigidbody, Component)
public:
    Rigidbody();
    ~Rigidbody() override;

    // Forces act on the centre of mass at the next step; a kinematic body
    // ignores them.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, full strength at the centre and
    // falling off linearly to nothing at `explosionRadius` (a radius of 0 or
    // less means no falloff). Bodies beyond the radius are not touched.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                           float explosionRadius, ForceMode mode = ForceMode::Force);

    // Wakes a resting body so that it is simulated again.
    void WakeUp();
    bool IsSleeping() const;

    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};  // radians per second

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class BulletBridge;

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_;  // colliders of this object attached to it
    int index_ = -1;                    // position in the world's body list
    bool shapeDirty_ = true;
    bool inWorld_ = false;
    bool hasSolid_ = false;
    bool appliedKinematic_ = false;
    bool appliedGravity_ = true;
    float appliedMass_ = -1;
    float appliedDrag_ = -1;
    float appliedAngularDrag_ = -1;
    // Centre of mass in the object's local (unscaled) space.
    Vector3 centerOfMass_{0, 0, 0};
    Vector3 shapeScale_{1, 1, 1};
    // Values last exchanged with the world, to tell game writes apart.
    Vector3 lastVelocity_{0, 0, 0};
    Vector3 lastAngularVelocity_{0, 0, 0};
    Vector3 posePosition_{0, 0, 0};
    Quaternion poseRotation_{1, 0, 0, 0};
    // Accumulated until the next step: a force and an impulse, both in world
    // units.
    Vector3 pendingForce_{0, 0, 0};
    Vector3 pendingImpulse_{0, 0, 0};
    Vector3 pendingAcceleration_{0, 0, 0};
    Vector3 pendingVelocityChange_{0, 0, 0};
};

}  // namespace engine
