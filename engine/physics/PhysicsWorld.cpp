#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/base/Profiler.h"
#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxLanes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeOverlap.h"
#include "engine/physics/WorldPose.h"

namespace engine {

namespace {

// Slack around every collider's box, so that shapes which just touch are
// still paired however the box's corners round.
constexpr float kBoxSlack = 0.005f;
// How many colliders ahead the step's update fetches the objects it reads.
constexpr size_t kFetchAhead = 6;

const Vector3 kDefaultGravity{0, -9.81f, 0};

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components freed during static destruction may still
    // unregister from it.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

namespace {
const bool registered = [] {
    RegisterSubsystem(PhysicsWorld::Get());
    StaticState::OnReset(ResetStage::Services, [] { PhysicsWorld::Get().OnReset(); });
    return true;
}();
}  // namespace

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() {
    Clear();
}

void PhysicsWorld::Clear() {
    bullet_.Clear(colliders_);
    for (Collider* c : colliders_) {
        c->index_ = -1;
        c->slot_ = -1;
    }
    colliders_.clear();
    index_.Clear();
    triggers_.Clear();
    moved_.clear();
    released_.clear();
}

void PhysicsWorld::OnReset() {
    Clear();
    serial_ = 0;
    Physics::gravity = kDefaultGravity;
}

void PhysicsWorld::OnFixedStep() {
    Step(Time::fixedDeltaTime);
}

// ---- Colliders -------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.index_ >= 0) return;
    bullet_.Ensure();
    c.index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    const WorldPose pose = WorldPose::Of(c.Owner().GetTransform());
    c.shapeKey_ = c.MakeShapeKey(pose.scale);
    // A collider enabled again keeps the memory of its shape.
    if (!c.shape_ || !c.Reshape(*c.shape_, c.shapeKey_)) c.shape_ = c.CreateShape(c.shapeKey_);
    c.appliedTrigger_ = c.isTrigger;
    c.body_ = nullptr;
    // A new slot waits outside the tree until its next build.
    index_.Insert(c, c.appliedTrigger_);
    ColliderIndex::Slot& slot = index_.SlotOf(c);
    slot.shapeFieldsOffset = c.shapeFieldsOffset_;
    slot.shapeFieldWords = c.shapeFieldWords_;
    KeepShapeFields(c, slot);
    PlaceCollider(c, pose);
    if (auto* rb = c.Owner().GetComponent<Rigidbody>(); rb && rb->index_ >= 0)
        bullet_.Attach(c, *rb);
    UpdateSimulated(c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.index_ < 0) return;
    bullet_.RemoveProxy(c);
    if (c.body_) bullet_.Detach(c);
    const size_t i = static_cast<size_t>(c.index_);
    colliders_[i] = colliders_.back();
    colliders_[i]->index_ = static_cast<int>(i);
    colliders_.pop_back();
    c.index_ = -1;
    index_.Free(c);
    triggers_.Drop(c);
}

void PhysicsWorld::UpdateSimulated(Collider& c) {
    ColliderIndex::Slot& slot = index_.SlotOf(c);
    bullet_.UpdateSimulated(c, slot.pose);
    slot.simulated = c.inSimulation_;
}

bool PhysicsWorld::ShapeFieldsChanged(const Collider& c, const ColliderIndex::Slot& slot) {
    // Compared word by word here rather than through a call per collider:
    // there are at most four.
    static_assert(sizeof(ColliderIndex::Slot::shapeFields) == Collider::kMaxShapeFieldBytes);
    if (slot.shapeFieldWords == 0) return true;
    const char* fields = reinterpret_cast<const char*>(&c) + slot.shapeFieldsOffset;
    bool changed = false;
    for (unsigned w = 0; w < slot.shapeFieldWords; ++w) {
        uint32_t word;
        std::memcpy(&word, fields + 4 * w, 4);
        changed |= word != slot.shapeFields[w];
    }
    return changed;
}

void PhysicsWorld::KeepShapeFields(const Collider& c, ColliderIndex::Slot& slot) {
    std::memcpy(slot.shapeFields, reinterpret_cast<const char*>(&c) + slot.shapeFieldsOffset,
                slot.shapeFieldWords * 4u);
}

// Inlined, so that where the step places the colliders of the bodies it
// moved, the pose worked out there is read from registers, not back from a
// copy on the stack written float by float.
[[gnu::always_inline]] inline void PhysicsWorld::PlaceCollider(Collider& c, const WorldPose& pose) {
    ColliderIndex::Slot& slot = index_.SlotAt(static_cast<size_t>(c.slot_));
    // Most moves only translate: the shape's orientation, and so its offset
    // from the object and its box's size, stay as they were.
    const bool turned = !slot.extentValid || !SameBits(pose.rotation, slot.placed.rotation) ||
                        !SameBits(pose.scale, slot.placed.scale) ||
                        !SameBits(c.center, slot.center);
    slot.placed.position = pose.position;
    slot.placed.rotation = pose.rotation;
    slot.placed.scale = pose.scale;
    slot.center = c.center;
    const btVector3 dims = ToBt(c.shapeKey_.dims);
    btTransform world;
    if (turned) {
        slot.offset = pose.rotation * (pose.scale * c.center);
        world = btTransform(ToBt(pose.rotation), ToBt(pose.position + slot.offset));
        // A sphere's box is the same however it turns: it depends on its
        // dimensions alone, and a change of them clears extentValid.
        if (c.shapeKey_.kind != ShapeOverlap::kSphere || !slot.extentValid)
            slot.extent = FromBt(ShapeOverlap::Extent({c.shapeKey_.kind, &world, dims}));
        slot.extentValid = true;
    } else {
        world = slot.pose;
        world.setOrigin(ToBt(pose.position + slot.offset));
    }
    const Vector3 centre = FromBt(world.getOrigin());
    const ColliderIndex::Box box{(centre - slot.extent) - Vector3(kBoxSlack),
                                 (centre + slot.extent) + Vector3(kBoxSlack)};
    // The slot may move to the end of the index here.
    index_.Place(c, world, dims, c.shapeKey_.kind, box);
    if (c.inSimulation_) c.object_->setWorldTransform(world);
}

// Inlined into the step's loop, where the pose it is given stays in
// registers.
[[gnu::always_inline]] inline bool PhysicsWorld::FollowTranslation(uint32_t i, Collider& c,
                                                                   ColliderIndex::Slot& slot,
                                                                   bool trigger,
                                                                   const WorldPose& pose) {
    // Compared bit for bit: a value the game wrote again unchanged still
    // matches; a zero that changed its sign goes on to the full update, which
    // finds it the same.
    if (!slot.extentValid || !SameWords(pose.rotation, slot.placed.rotation) ||
        !SameWords(pose.scale, slot.placed.scale) || !SameWords(c.center, slot.center) ||
        c.isTrigger != trigger || ShapeFieldsChanged(c, slot))
        return false;
    if (SameWords(pose.position, slot.placed.position)) return true;
    // What PlaceCollider does for a move that keeps the shape's orientation.
    slot.placed.position = pose.position;
    const bool simulated = slot.simulated;
#if defined(__SSE2__)
    // The same sums, side by side. The slot's offset and extent are read as
    // the 16 bytes at each, the fourth lane cleared.
    const __m128 xyz = XyzMask();
    const __m128 origin =
        _mm_add_ps(_mm_setr_ps(pose.position.x, pose.position.y, pose.position.z, 0),
                   _mm_and_ps(_mm_loadu_ps(&slot.offset.x), xyz));
    const __m128 extent = _mm_and_ps(_mm_loadu_ps(&slot.extent.x), xyz);
    const __m128 slack = _mm_set1_ps(kBoxSlack);
    const uint32_t moved = index_.Move(i, c, origin, _mm_sub_ps(_mm_sub_ps(origin, extent), slack),
                                       _mm_add_ps(_mm_add_ps(origin, extent), slack));
#else
    const btVector3 origin = ToBt(pose.position + slot.offset);
    const Vector3 centre = FromBt(origin);
    const ColliderIndex::Box box{(centre - slot.extent) - Vector3(kBoxSlack),
                                 (centre + slot.extent) + Vector3(kBoxSlack)};
    const uint32_t moved = index_.Move(i, c, origin, box);
#endif
    if (simulated) {
        const btTransform& world = index_[moved].pose;
        c.object_->setWorldTransform(world);
        bullet_.MoveProxy(c, world);
    }
    return true;
}

void PhysicsWorld::SyncCollider(Collider& c, const Transform& transform) {
    const WorldPose pose = WorldPose::Of(transform);
    ColliderIndex::Slot& slot = index_.SlotOf(c);
    bool moved = !SameBits(pose.position, slot.placed.position) ||
                 !SameBits(pose.rotation, slot.placed.rotation) ||
                 !SameBits(c.center, slot.center) || !SameBits(pose.scale, slot.placed.scale);
    // Shape fields are plain members: when they or the scale changed,
    // compare the dimensions they give.
    if (!SameBits(pose.scale, slot.placed.scale) || ShapeFieldsChanged(c, slot)) {
        KeepShapeFields(c, slot);
        if (const Collider::ShapeKey key = c.MakeShapeKey(pose.scale); !(key == c.shapeKey_)) {
            c.shapeKey_ = key;
            slot.extentValid = false;
            bullet_.Reshape(c);
            moved = true;
        }
    }
    if (c.body_ && !SameBits(c.center, slot.center)) c.body_->shapeDirty_ = true;
    if (moved) {
        PlaceCollider(c, pose);
        bullet_.MoveProxy(c, index_.SlotOf(c).pose);
    }
    if (c.isTrigger != c.appliedTrigger_) {
        // A trigger is paired by the world; a solid collider of no body is
        // also in the simulation.
        c.appliedTrigger_ = c.isTrigger;
        index_.SetTrigger(c, c.appliedTrigger_);
        if (c.body_) c.body_->shapeDirty_ = true;
        UpdateSimulated(c);
    }
}

// ---- Bodies ----------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.index_ >= 0) return;
    bullet_.Ensure();
    bullet_.Add(rb);
    // The body's colliders left the simulation as proxies of their own.
    for (Collider* c : rb.colliders_)
        if (c->slot_ >= 0) index_.SlotOf(*c).simulated = c->inSimulation_;
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    if (rb.index_ < 0) return;
    // Its colliders stay in the world and simply follow their transforms.
    bullet_.Remove(rb, released_);
    for (Collider* c : released_) UpdateSimulated(*c);
    released_.clear();
}

void PhysicsWorld::Wake(Rigidbody& rb) {
    bullet_.Wake(rb);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
    return bullet_.IsSleeping(rb);
}

// ---- Step ------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (!bullet_.Exists() || stepping_) return;
    stepping_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};
    ProfileScope physics("physics");
    // In slot order: the slots hold what each collider's update reads, so
    // the objects it reads besides can be fetched a few colliders ahead. A
    // collider whose slot moves to the end meanwhile is not visited twice.
    const size_t count = index_.SlotCount();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count) {
            const ColliderIndex::Slot& ahead = index_[i + kFetchAhead];
            if (ahead.collider) {
                __builtin_prefetch(&ahead.collider->center);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.collider) +
                                   ahead.shapeFieldsOffset);
                const auto* transform = reinterpret_cast<const char*>(ahead.transform);
                __builtin_prefetch(transform);
                __builtin_prefetch(transform + sizeof(Transform) - 1);
            }
        }
        ColliderIndex::Slot& slot = index_.SlotAt(i);
        Collider* c = slot.collider;
        if (!c) continue;
        // The full update works the pose out again, so that the usual case
        // never keeps a copy of it in memory.
        const Transform& transform = *slot.transform;
        if (!FollowTranslation(static_cast<uint32_t>(i), *c, slot, index_.BoundsOf(i).trigger != 0,
                               WorldPose::Of(transform)))
            SyncCollider(*c, transform);
    }
    moved_.clear();
    bullet_.Step(dt, moved_);
    // The colliders of the bodies that moved take their new poses.
    for (Collider* c : moved_)
        PlaceCollider(*c, WorldPose::Of(*index_.SlotAt(static_cast<size_t>(c->slot_)).transform));
    moved_.clear();
    index_.Update();
    ProfileScope triggers("triggers");  // nested in the physics step's span
    triggers_.Find(index_);
    triggers_.Deliver();
}

// ---- Queries ---------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           int layerMask, RaycastHit* hit) {
    if (index_.SlotCount() == 0 || !(maxDistance > 0)) return false;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return false;
    // An endless ray ends far beyond any level.
    const float reach = std::min(maxDistance, 1e6f);
    const Vector3 unit = direction / length;
    float distance = reach;
    btVector3 normal(0, 0, 0);
    const ColliderIndex::Slot* found =
        index_.Raycast(origin, unit, reach, static_cast<uint32_t>(layerMask), distance, normal);
    if (!found) return false;
    if (hit) {
        hit->collider = Ref<Collider>(found->collider);
        hit->point = origin + unit * distance;
        hit->normal = FromBt(normal);
        hit->distance = distance;
    }
    return true;
}

}  // namespace engine
