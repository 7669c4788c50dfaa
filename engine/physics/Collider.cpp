#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

ARVELLE_REGISTER_TYPE(Collider, Component);

void Collider::Describe(Fields<Collider>& f) {
    f("center", &Collider::center)("isTrigger", &Collider::isTrigger);
}

Collider::Collider() : serial_(PhysicsWorld::Get().NextSerial()) {}

Collider::~Collider() {
    if (index_ >= 0) PhysicsWorld::Get().Remove(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    return body_;
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisable() {
    PhysicsWorld::Get().Remove(*this);
}

}  // namespace engine
