/*
 * Ties a collider's life to the physics world: construction takes a serial, enabling adds it, and
 * disabling, or destruction while still listed, removes it.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <cstdint>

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

void Collider::WatchShapeFields(const void* first, size_t bytes) {
    const auto offset = static_cast<const char*>(first) - reinterpret_cast<const char*>(this);
    // A run that fails these checks is not recorded, so the key is asked for at every step; the
    // capsule's fields pass as 12 bytes, 3 words.
    if (offset < 0 || offset > UINT16_MAX || bytes % 4 != 0 || bytes > kMaxShapeFieldBytes) return;
    shapeFieldsOffset_ = static_cast<uint16_t>(offset);
    shapeFieldWords_ = static_cast<uint8_t>(bytes / 4);
}

// Types without an override, such as the capsule, decline every change in place.
bool Collider::Reshape(btCollisionShape&, const ShapeKey&) const {
    return false;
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
