/*
 * Keeps the body in PhysicsWorld while it is enabled and collects the pushes on it. An explosion
 * becomes one ordinary push, and AddForce adds each push to the pending sum of its mode. Waking
 * and the sleep query go straight to the world.
 */
#include "engine/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::Describe(Fields<Rigidbody>& f) {
    ARVELLE_FIELDS(f, mass, drag, angularDrag, useGravity, isKinematic, velocity, angularVelocity);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while still registered.
    if (index_ >= 0) PhysicsWorld::Get().Remove(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Rigidbody::OnDisable() {
    PhysicsWorld::Get().Remove(*this);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, ForceMode mode) {
    // The push acts on the centre of mass, measured where the object is now
    // (a body released this frame has not been stepped yet).
    const Transform& t = GetTransform();
    // Scale comes first because centerOfMass_ is unscaled: (0, 1, 0) at scale 2 lies 2 above an
    // unturned object's position.
    const Vector3 com = t.Position() + t.Rotation() * (t.LossyScale() * centerOfMass_);
    Vector3 away = com - explosionPosition;
    const float distance = glm::length(away);
    if (explosionRadius > 0 && distance > explosionRadius) return;
    // With radius 10 and distance 4 the factor is 0.6, so a force of 500 pushes with 300.
    const float falloff = explosionRadius > 0 ? 1 - distance / explosionRadius : 1;
    // At the very centre there is no direction to normalize, so the push goes straight up.
    away = distance > 1e-6f ? away / distance : Vector3(0, 1, 0);
    AddForce(away * (explosionForce * falloff), mode);
}

void Rigidbody::WakeUp() {
    if (index_ >= 0) PhysicsWorld::Get().Wake(*this);
}

bool Rigidbody::IsSleeping() const {
    return PhysicsWorld::Get().IsSleeping(*this);
}

}  // namespace engine
