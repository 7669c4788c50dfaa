#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::Describe(Fields<Collider>& f) {
    ARVELLE_FIELDS(f, center, isTrigger);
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
