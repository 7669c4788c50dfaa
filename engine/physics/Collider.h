// Base of the collision shapes. An enabled collider on an active object is in
// the physics world: it follows its object's world pose and lossy scale, is
// found by ray casts, and takes part in trigger contact. A trigger collider
// reports overlaps instead of blocking; a solid one blocks simulated bodies.
// Colliders on an object with a Rigidbody become that body's shape. Fields are
// plain members, so game code writes them directly; the world picks changes up
// before the next step.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Rigidbody;
class PhysicsWorld;
class BulletBridge;
class ColliderIndex;
class TriggerContact;

class Collider : public Component {
    ARVELLE_TYPE(Collider, Component)
public:
    ~Collider() override;

    // The body whose shape this collider is part of, or null for a collider
    // that simply follows its transform.
    Rigidbody* AttachedRigidbody() const;

    // Centre of the shape in the object's local space.
    Vector3 center{0, 0, 0};
    bool isTrigger = false;

protected:
    Collider();

    void OnEnable() override;
    void OnDisable() override;

    // The shape's dimensions in world units for the given absolute lossy
    // scale; a change of these rebuilds the shape.
    struct ShapeKey {
        int kind = 0;
        Vector3 dims{0, 0, 0};
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey MakeShapeKey(const Vector3& scale) const = 0;
    virtual std::unique_ptr<btCollisionShape> CreateShape(const ShapeKey& key) const = 0;
    // Makes `shape`, which CreateShape made, over into the shape CreateShape
    // would make for `key`, in the same memory; false when `key` needs
    // another kind of shape. A collider whose size changes every step (a
    // coin that pulses) then allocates nothing.
    virtual bool Reshape(btCollisionShape& shape, const ShapeKey& key) const;

    // Names the run of four-byte shape fields of the derived type (at most
    // 16 bytes), so that a step compares them with what the shape was last
    // made from instead of asking for the shape key of every collider. Kept
    // as an offset from the collider, which a copy keeps right. A type that
    // names none has its key asked for at every step.
    void WatchShapeFields(const void* first, size_t bytes);
    static constexpr size_t kMaxShapeFieldBytes = 16;

private:
    friend class PhysicsWorld;
    friend class BulletBridge;
    friend class ColliderIndex;
    friend class TriggerContact;

    // Creation order; trigger events of one step are delivered in the order
    // of their pair's serials.
    uint64_t serial_;

    // World bookkeeping (see PhysicsWorld and its parts).
    // The simulation's collision object, made for a solid collider of no
    // body, which simulated bodies collide with; triggers and colliders of
    // bodies need none.
    std::unique_ptr<btCollisionObject> object_;
    std::unique_ptr<btCollisionShape> shape_;
    ShapeKey shapeKey_;
    int index_ = -1;     // position in the world's collider list, -1 when absent
    int slot_ = -1;      // the world's record of its shape and pose for queries
    int pairCount_ = 0;  // trigger contact's kept pairs that name it
    bool appliedTrigger_ = false;
    bool inSimulation_ = false;  // object_ is in the simulation
    Rigidbody* body_ = nullptr;
    // The watched shape fields (see WatchShapeFields); the world keeps
    // what the shape was last made from in the collider's slot.
    uint16_t shapeFieldsOffset_ = 0;
    uint8_t shapeFieldWords_ = 0;
};

}  // namespace engine
