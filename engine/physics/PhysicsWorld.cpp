#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeOverlap.h"
#include "engine/physics/ShapeRaycast.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace engine {

namespace {

// Collision object kinds, kept in the objects' user index.
constexpr int kProxy = 1;
constexpr int kBody = 2;

btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

Collider* AsProxy(const btCollisionObject& o) {
    return o.getUserIndex() == kProxy ? static_cast<Collider*>(o.getUserPointer()) : nullptr;
}
Rigidbody* AsBody(const btCollisionObject& o) {
    return o.getUserIndex() == kBody ? static_cast<Rigidbody*>(o.getUserPointer()) : nullptr;
}

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return PhysicsWorld::NeedsPair(*static_cast<btCollisionObject*>(p0->m_clientObject),
                                       *static_cast<btCollisionObject*>(p1->m_clientObject));
    }
};

// Slack around every collider's box, so that shapes which just touch are
// still paired however the box's corners round.
constexpr float kBoxSlack = 0.005f;
// A collider whose box lands farther than this from where it was in one step
// has jumped rather than moved.
constexpr float kJump = 1.0f;
// How many colliders ahead the step's update fetches the objects it reads.
constexpr size_t kFetchAhead = 6;

const Vector3 kDefaultGravity{0, -9.81f, 0};

bool SameBits(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

float DampingOf(float drag) {
    // Bullet scales velocity by (1 - damping) per second; drag is a rate.
    return drag > 0 ? 1 - std::exp(-drag) : 0;
}

float VolumeOf(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    return std::max(e.x() * e.y() * e.z(), 1e-9f);
}

// Sorts pairs by their two serials. Serials fit in 32 bits in any real
// session, so both make one 64-bit key, sorted by bytes from the lowest up;
// bytes that all keys share (most of them) cost one counting pass each.
template <class P>
void SortBySerials(std::vector<P>& pairs, std::vector<P>& scratch) {
    uint64_t widest = 0;
    for (const P& p : pairs) widest |= p.first | p.second;
    if ((widest >> 32) != 0 || pairs.size() < 64) {
        std::sort(pairs.begin(), pairs.end());
        return;
    }
    auto key = [](const P& p) { return (p.first << 32) | p.second; };
    scratch.resize(pairs.size());
    for (int shift = 0; shift < 64; shift += 8) {
        size_t start[256] = {};
        for (const P& p : pairs) ++start[(key(p) >> shift) & 0xff];
        if (start[key(pairs.front()) >> shift & 0xff] == pairs.size()) continue;
        size_t sum = 0;
        for (size_t& s : start) sum += std::exchange(s, sum);
        for (const P& p : pairs) scratch[start[(key(p) >> shift) & 0xff]++] = p;
        pairs.swap(scratch);
    }
}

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
    return true;
}();
}  // namespace

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() {
    Clear();
}

void PhysicsWorld::EnsureWorld() {
    if (world_) return;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    // Solid colliders that follow moving transforms shift a little every
    // step; a wider box around each leaf lets most steps pass without a tree
    // update.
    gDbvtMargin = 0.25f;
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get());
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Colliders are placed by hand; the world only refreshes bodies.
    world_->setForceUpdateAllAabbs(false);
    appliedGravity_ = Physics::gravity;
    world_->setGravity(ToBt(appliedGravity_));
}

void PhysicsWorld::Clear() {
    for (Collider* c : colliders_) {
        if (world_ && c->inSimulation_) world_->removeCollisionObject(c->object_.get());
        c->inSimulation_ = false;
        c->index_ = -1;
        c->slot_ = -1;
        c->body_ = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        if (world_ && rb->inWorld_) world_->removeRigidBody(rb->body_.get());
        rb->inWorld_ = false;
        rb->index_ = -1;
        rb->colliders_.clear();
        rb->shapeDirty_ = true;
    }
    colliders_.clear();
    bodies_.clear();
    awake_.clear();
    slots_.clear();
    boxes_.clear();
    tree_.Clear();
    waitingTree_.Clear();
    treeSize_ = 0;
    waitingEnd_ = 0;
    deadSlots_ = 0;
    touching_.clear();
    current_.clear();
    scratch_.clear();
    events_.clear();
    enters_.clear();
    targets_.clear();
    world_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

void PhysicsWorld::OnReset() {
    Clear();
    serial_ = 0;
    Physics::gravity = kDefaultGravity;
}

void PhysicsWorld::OnFixedStep() {
    Step(Time::fixedDeltaTime);
}

bool PhysicsWorld::NeedsPair(const btCollisionObject& a, const btCollisionObject& b) {
    const Collider* ca = AsProxy(a);
    const Collider* cb = AsProxy(b);
    // Colliders that follow their transforms never meet each other in the
    // simulation; their trigger contact is the world's own.
    if (ca && cb) return false;
    const Rigidbody* ra = AsBody(a);
    const Rigidbody* rb = AsBody(b);
    if (ra && rb)
        return ra != rb && ra->hasSolid_ && rb->hasSolid_ &&
               (!ra->appliedKinematic_ || !rb->appliedKinematic_);
    const Collider* c = ca ? ca : cb;
    const Rigidbody* body = ra ? ra : rb;
    if (!c || !body) return false;
    // A body collides with solid colliders that belong to no body; colliders
    // of bodies meet it through their own body.
    return !c->appliedTrigger_ && !c->body_ && body->hasSolid_ && !body->appliedKinematic_;
}

PhysicsWorld::Pose PhysicsWorld::ReadPose(const Transform& t) {
    Pose pose{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    for (const Transform* p = t.GetParent(); p; p = p->GetParent()) {
        pose.position = p->LocalPosition() + p->LocalRotation() * (p->LocalScale() * pose.position);
        pose.rotation = p->LocalRotation() * pose.rotation;
        pose.scale = p->LocalScale() * pose.scale;
    }
    return pose;
}

// ---- Colliders -------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.index_ >= 0) return;
    EnsureWorld();
    c.index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    const Pose pose = ReadPose(c.Owner().GetTransform());
    c.shapeKey_ = c.MakeShapeKey(pose.scale);
    c.shape_ = c.CreateShape(c.shapeKey_);
    c.appliedTrigger_ = c.isTrigger;
    c.body_ = nullptr;
    // A new slot waits outside the tree until its next build.
    c.slot_ = static_cast<int>(slots_.size());
    slots_.push_back({btTransform::getIdentity(), btVector3(0, 0, 0), &c, &c.Owner(),
                      &c.Owner().GetTransform(), c.serial_, 0, c.appliedTrigger_});
    boxes_.push_back(ColliderTree::EmptyBox());
    PlaceCollider(c, pose);
    if (auto* rb = c.Owner().GetComponent<Rigidbody>(); rb && rb->index_ >= 0) {
        c.body_ = rb;
        rb->colliders_.push_back(&c);
        rb->shapeDirty_ = true;
    }
    UpdateSimulated(c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.index_ < 0) return;
    RemoveProxy(c);
    if (c.body_) Detach(c);
    const size_t i = static_cast<size_t>(c.index_);
    colliders_[i] = colliders_.back();
    colliders_[i]->index_ = static_cast<int>(i);
    colliders_.pop_back();
    c.index_ = -1;
    FreeSlot(c);
    // Its pairs end here, without an exit.
    const uint64_t s = c.serial_;
    std::erase_if(touching_, [s](const Pair& p) { return p.first == s || p.second == s; });
}

void PhysicsWorld::FreeSlot(Collider& c) {
    const auto slot = static_cast<uint32_t>(c.slot_);
    slots_[slot].collider = nullptr;
    slots_[slot].owner = nullptr;
    boxes_[slot] = ColliderTree::EmptyBox();
    if (slot < treeSize_) {
        tree_.Remove(slot);
        ++deadSlots_;
    } else if (slot < waitingEnd_) {
        waitingTree_.Remove(slot - treeSize_);
    }
    c.slot_ = -1;
}

void PhysicsWorld::UpdateSimulated(Collider& c) {
    const bool wanted = !c.appliedTrigger_ && !c.body_;
    if (wanted && !c.inSimulation_) InsertProxy(c);
    if (!wanted && c.inSimulation_) RemoveProxy(c);
}

void PhysicsWorld::InsertProxy(Collider& c) {
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserIndex(kProxy);
        c.object_->setUserPointer(&c);
    }
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setWorldTransform(slots_[static_cast<size_t>(c.slot_)].pose);
    c.object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world_->addCollisionObject(c.object_.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
    c.object_->forceActivationState(ISLAND_SLEEPING);
    c.inSimulation_ = true;
}

void PhysicsWorld::RemoveProxy(Collider& c) {
    if (!c.inSimulation_) return;
    world_->removeCollisionObject(c.object_.get());
    c.inSimulation_ = false;
}

void PhysicsWorld::PlaceCollider(Collider& c, const Pose& pose) {
    c.posePosition_ = pose.position;
    c.poseRotation_ = pose.rotation;
    c.poseScale_ = pose.scale;
    c.poseCenter_ = c.center;
    const Vector3 origin = pose.position + pose.rotation * (pose.scale * c.center);
    const btTransform world(ToBt(pose.rotation), ToBt(origin));
    const btVector3 dims = ToBt(c.shapeKey_.dims);
    btVector3 lo, hi;
    ShapeOverlap::Bounds({c.shapeKey_.kind, &world, dims}, lo, hi);
    const ColliderTree::Box box{FromBt(lo) - Vector3(kBoxSlack), FromBt(hi) + Vector3(kBoxSlack)};
    auto slot = static_cast<size_t>(c.slot_);
    if (slot < treeSize_) {
        // A collider that jumped (respawned, teleported) would stretch every
        // node above it until the next build; it waits outside the tree
        // instead, like a new one.
        const ColliderTree::Box& old = boxes_[slot];
        const ColliderTree::Box reach{old.lo - Vector3(kJump), old.hi + Vector3(kJump)};
        if (!ColliderTree::Overlaps(reach, box)) {
            const Slot moved = slots_[slot];
            FreeSlot(c);
            slot = slots_.size();
            c.slot_ = static_cast<int>(slot);
            slots_.push_back(moved);
            boxes_.push_back(box);
        }
    }
    Slot& s = slots_[slot];
    s.pose = world;
    s.dims = dims;
    s.kind = c.shapeKey_.kind;
    boxes_[slot] = box;
    if (c.inSimulation_) c.object_->setWorldTransform(world);
}

void PhysicsWorld::RefreshAabb(btCollisionObject& object) {
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    // The same slack Bullet gives every box, so contacts start just before
    // shapes touch.
    const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold,
                          gContactBreakingThreshold);
    lo -= slack;
    hi += slack;
    broadphase_->setAabb(object.getBroadphaseHandle(), lo, hi, dispatcher_.get());
}

void PhysicsWorld::RebuildShape(Collider& c) {
    auto shape = c.CreateShape(c.shapeKey_);
    if (c.body_) ReleaseShape(*c.body_, c);
    if (c.inSimulation_) {
        c.object_->setCollisionShape(shape.get());
        // Cached narrow-phase state refers to the old shape.
        world_->getPairCache()->cleanProxyFromPairs(c.object_->getBroadphaseHandle(),
                                                    dispatcher_.get());
    }
    c.shape_ = std::move(shape);
}

void PhysicsWorld::SyncCollider(Collider& c, const Transform& transform) {
    const Pose pose = ReadPose(transform);
    bool moved = !SameBits(pose.position, c.posePosition_) ||
                 !SameBits(pose.rotation, c.poseRotation_) || !SameBits(c.center, c.poseCenter_) ||
                 !SameBits(pose.scale, c.poseScale_);
    // Shape fields are plain members: compare the dimensions they give.
    if (const Collider::ShapeKey key = c.MakeShapeKey(pose.scale); !(key == c.shapeKey_)) {
        c.shapeKey_ = key;
        RebuildShape(c);
        moved = true;
    }
    if (c.body_ && !SameBits(c.center, c.poseCenter_)) c.body_->shapeDirty_ = true;
    if (moved) {
        PlaceCollider(c, pose);
        if (c.inSimulation_) RefreshAabb(*c.object_);
    }
    if (c.isTrigger != c.appliedTrigger_) {
        // A trigger is paired by the world; a solid collider of no body is
        // also in the simulation.
        c.appliedTrigger_ = c.isTrigger;
        slots_[static_cast<size_t>(c.slot_)].trigger = c.appliedTrigger_;
        if (c.body_) c.body_->shapeDirty_ = true;
        UpdateSimulated(c);
    }
}

void PhysicsWorld::ReleaseShape(Rigidbody& rb, Collider& c) {
    // The body must not point at a shape that is about to be freed; it is
    // rebuilt before the next step.
    rb.compound_->removeChildShape(c.shape_.get());
    if (rb.body_->getCollisionShape() == c.shape_.get())
        rb.body_->setCollisionShape(rb.compound_.get());
    rb.shapeDirty_ = true;
}

void PhysicsWorld::Attach(Collider& c, Rigidbody& rb) {
    c.body_ = &rb;
    rb.colliders_.push_back(&c);
    rb.shapeDirty_ = true;
    UpdateSimulated(c);
}

void PhysicsWorld::Detach(Collider& c) {
    Rigidbody& rb = *c.body_;
    ReleaseShape(rb, c);
    std::erase(rb.colliders_, &c);
    c.body_ = nullptr;
}

// ---- Bodies ----------------------------------------------------------------

void PhysicsWorld::Add(Rigidbody& rb) {
    if (rb.index_ >= 0) return;
    EnsureWorld();
    rb.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    awake_.push_back(0);
    if (!rb.body_) {
        rb.compound_ = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rb.compound_.get());
        rb.body_ = std::make_unique<btRigidBody>(info);
        rb.body_->setUserIndex(kBody);
        rb.body_->setUserPointer(&rb);
    }
    rb.colliders_.clear();
    for (Collider* c : rb.Owner().GetComponents<Collider>())
        if (c->index_ >= 0 && !c->body_) Attach(*c, rb);
    if (rb.isKinematic) {
        rb.velocity = Vector3(0);
        rb.angularVelocity = Vector3(0);
    }
    rb.shapeDirty_ = true;
    RebuildBody(rb, ReadPose(rb.GetTransform()));
}

void PhysicsWorld::Remove(Rigidbody& rb) {
    if (rb.index_ < 0) return;
    if (rb.inWorld_) world_->removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
    // Its colliders stay in the world and simply follow their transforms.
    const std::vector<Collider*> attached = std::move(rb.colliders_);
    rb.colliders_.clear();
    for (Collider* c : attached) {
        c->body_ = nullptr;
        UpdateSimulated(*c);
    }
    while (rb.compound_->getNumChildShapes() > 0)
        rb.compound_->removeChildShapeByIndex(rb.compound_->getNumChildShapes() - 1);
    const size_t i = static_cast<size_t>(rb.index_);
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = static_cast<int>(i);
    bodies_.pop_back();
    awake_.pop_back();
    rb.index_ = -1;
    rb.shapeDirty_ = true;
    rb.pendingForce_ = rb.pendingImpulse_ = rb.pendingAcceleration_ = rb.pendingVelocityChange_ =
        Vector3(0);
}

void PhysicsWorld::Wake(Rigidbody& rb) {
    if (rb.index_ >= 0 && rb.inWorld_) rb.body_->activate(true);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) const {
    return rb.index_ >= 0 && rb.inWorld_ && !rb.appliedKinematic_ &&
           rb.body_->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::RebuildBody(Rigidbody& rb, const Pose& pose) {
    if (rb.inWorld_) world_->removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
    btCompoundShape& compound = *rb.compound_;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

    // The centre of mass is the volume-weighted centre of the solid shapes.
    Vector3 com(0);
    float total = 0;
    for (Collider* c : rb.colliders_) {
        if (c->appliedTrigger_) continue;
        const float v = VolumeOf(*c->shape_);
        com += c->center * v;
        total += v;
    }
    rb.hasSolid_ = total > 0;
    rb.centerOfMass_ = rb.hasSolid_ ? com / total : Vector3(0);
    rb.shapeScale_ = pose.scale;
    int solid = 0;
    Collider* only = nullptr;
    for (Collider* c : rb.colliders_) {
        if (c->appliedTrigger_) continue;
        const Vector3 offset = pose.scale * (c->center - rb.centerOfMass_);
        compound.addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)),
                               c->shape_.get());
        ++solid;
        only = c;
    }
    // A single shape sits at the centre of mass: the body uses it directly,
    // which spares the compound's narrow-phase layer.
    rb.body_->setCollisionShape(solid == 1 ? only->shape_.get()
                                           : static_cast<btCollisionShape*>(rb.compound_.get()));
    rb.shapeDirty_ = false;

    rb.appliedKinematic_ = rb.isKinematic;
    ApplyBodyProperties(rb);
    btRigidBody& body = *rb.body_;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb.appliedKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!rb.hasSolid_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    PlaceBody(rb, pose, true);
    world_->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rb.inWorld_ = true;
    if (rb.appliedKinematic_) {
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
        body.setLinearVelocity(ToBt(rb.velocity));
        body.setAngularVelocity(ToBt(rb.angularVelocity));
    }
    rb.lastVelocity_ = rb.velocity;
    rb.lastAngularVelocity_ = rb.angularVelocity;
    // addRigidBody gives every body the world's gravity.
    if (!rb.appliedGravity_) body.setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::ApplyBodyProperties(Rigidbody& rb) {
    btRigidBody& body = *rb.body_;
    float mass = rb.mass;
    if (!(mass > 0)) {
        if (rb.appliedMass_ != mass)
            Log::Warning("Rigidbody on \"" + rb.GetName() + "\": mass " + std::to_string(mass) +
                         " is not positive; using 0.0001");
        mass = 1e-4f;
    }
    btVector3 inertia(0, 0, 0);
    if (rb.hasSolid_) rb.body_->getCollisionShape()->calculateLocalInertia(mass, inertia);
    if (rb.appliedKinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    rb.appliedMass_ = rb.mass;

    body.setDamping(DampingOf(rb.drag), DampingOf(rb.angularDrag));
    rb.appliedDrag_ = rb.drag;
    rb.appliedAngularDrag_ = rb.angularDrag;

    rb.appliedGravity_ = rb.useGravity;
    if (rb.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(appliedGravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::PlaceBody(Rigidbody& rb, const Pose& pose, bool teleport) {
    rb.posePosition_ = pose.position;
    rb.poseRotation_ = pose.rotation;
    const Vector3 origin = pose.position + pose.rotation * (pose.scale * rb.centerOfMass_);
    const btTransform t(ToBt(pose.rotation), ToBt(origin));
    rb.body_->setWorldTransform(t);
    // A kinematic body keeps its previous pose for interpolation: Bullet
    // derives its velocity from the move, so it pushes what it meets.
    if (teleport) rb.body_->setInterpolationWorldTransform(t);
}

void PhysicsWorld::SyncBody(Rigidbody& rb) {
    const Pose pose = ReadPose(rb.GetTransform());
    if (rb.isKinematic != rb.appliedKinematic_) {
        // A body that becomes kinematic stops; one that is released starts
        // from the velocity set on it (normally at rest).
        if (rb.isKinematic) rb.velocity = rb.angularVelocity = Vector3(0);
        rb.shapeDirty_ = true;
    }
    if (!SameBits(pose.scale, rb.shapeScale_)) rb.shapeDirty_ = true;
    if (rb.shapeDirty_) {
        RebuildBody(rb, pose);
    } else {
        if (rb.mass != rb.appliedMass_ || rb.drag != rb.appliedDrag_ ||
            rb.angularDrag != rb.appliedAngularDrag_ || rb.useGravity != rb.appliedGravity_) {
            ApplyBodyProperties(rb);
            rb.body_->activate(true);
        }
        const bool moved = !SameBits(pose.position, rb.posePosition_) ||
                           !SameBits(pose.rotation, rb.poseRotation_);
        if (moved) {
            PlaceBody(rb, pose, !rb.appliedKinematic_);
            if (!rb.appliedKinematic_) rb.body_->activate(true);
        }
    }
    btRigidBody& body = *rb.body_;
    if (rb.appliedKinematic_) {
        rb.pendingForce_ = rb.pendingImpulse_ = rb.pendingAcceleration_ =
            rb.pendingVelocityChange_ = Vector3(0);
        awake_[static_cast<size_t>(rb.index_)] = 0;
        return;
    }
    if (!SameBits(rb.velocity, rb.lastVelocity_)) {
        body.setLinearVelocity(ToBt(rb.velocity));
        rb.lastVelocity_ = rb.velocity;
        body.activate(true);
    }
    if (!SameBits(rb.angularVelocity, rb.lastAngularVelocity_)) {
        body.setAngularVelocity(ToBt(rb.angularVelocity));
        rb.lastAngularVelocity_ = rb.angularVelocity;
        body.activate(true);
    }
    const float m = 1 / std::max(body.getInvMass(), 1e-12f);
    const Vector3 force = rb.pendingForce_ + rb.pendingAcceleration_ * m;
    const Vector3 impulse = rb.pendingImpulse_ + rb.pendingVelocityChange_ * m;
    if (force != Vector3(0) || impulse != Vector3(0)) {
        body.activate(true);
        body.applyCentralForce(ToBt(force));
        body.applyCentralImpulse(ToBt(impulse));
        rb.pendingForce_ = rb.pendingImpulse_ = rb.pendingAcceleration_ =
            rb.pendingVelocityChange_ = Vector3(0);
    }
    awake_[static_cast<size_t>(rb.index_)] = body.isActive() ? 1 : 0;
}

void PhysicsWorld::WriteBack(Rigidbody& rb) {
    const btRigidBody& body = *rb.body_;
    const btTransform& t = body.getWorldTransform();
    const Quaternion rotation = glm::normalize(FromBt(t.getRotation()));
    const Vector3 position = FromBt(t.getOrigin()) - rotation * (rb.shapeScale_ * rb.centerOfMass_);
    Transform& transform = rb.GetTransform();
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    // Cache what the transform now reads, so that only a later write by the
    // game counts as a move.
    const Pose pose = ReadPose(transform);
    rb.posePosition_ = pose.position;
    rb.poseRotation_ = pose.rotation;
    rb.velocity = rb.lastVelocity_ = FromBt(body.getLinearVelocity());
    rb.angularVelocity = rb.lastAngularVelocity_ = FromBt(body.getAngularVelocity());
    // Colliders of a body are never in the simulation by themselves.
    for (Collider* c : rb.colliders_) PlaceCollider(*c, ReadPose(c->Owner().GetTransform()));
}

// ---- Step ------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (!world_ || stepping_) return;
    stepping_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};
    if (!SameBits(Physics::gravity, appliedGravity_)) {
        appliedGravity_ = Physics::gravity;
        world_->setGravity(ToBt(appliedGravity_));
    }
    // In slot order: the slots hold what each collider's update reads, so
    // those objects can be fetched a few colliders ahead. A collider whose
    // slot moves to the end meanwhile is not visited twice.
    const size_t count = slots_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count) {
            const Slot& ahead = slots_[i + kFetchAhead];
            if (ahead.collider) {
                const auto* collider = reinterpret_cast<const char*>(ahead.collider);
                for (int line = 0; line < 3; ++line) __builtin_prefetch(collider + 64 * line);
                __builtin_prefetch(ahead.owner);
                __builtin_prefetch(ahead.transform);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead.transform) + 64);
            }
        }
        if (Collider* c = slots_[i].collider) SyncCollider(*c, *slots_[i].transform);
    }
    for (Rigidbody* rb : bodies_) SyncBody(*rb);
    if (!bodies_.empty()) world_->stepSimulation(dt, 0);
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& rb = *bodies_[i];
        if (!rb.appliedKinematic_ && (awake_[i] || rb.body_->isActive())) WriteBack(rb);
    }
    UpdateTree();
    FindTouching();
    Deliver();
}

size_t PhysicsWorld::TreeColliderCount() const {
    return treeSize_ - deadSlots_;
}

size_t PhysicsWorld::WaitingColliderCount() const {
    size_t n = 0;
    for (size_t i = treeSize_; i < slots_.size(); ++i) n += slots_[i].collider ? 1 : 0;
    return n;
}

void PhysicsWorld::UpdateTree() {
    // Colliders waiting outside the tree cost every trigger pass a query
    // each, dead items only a little; a rebuild of the whole costs as much as
    // many steps of either. Rebuild when either list is a noticeable share.
    const size_t total = slots_.size();
    const size_t waiting = total - treeSize_;
    if ((waiting * 32 >= total && waiting > 0) || (deadSlots_ * 4 >= total && deadSlots_ > 0)) {
        RebuildTree();
    } else if (tree_.Refit(boxes_.data()) > 1.5f * tree_.BuiltArea()) {
        // Items that drifted apart widen the nodes; rebuild once the tree is
        // noticeably looser than a fresh one.
        RebuildTree();
    }
    // The waiting colliders get a small tree of their own, so that ray
    // casts need not try each of them: refitted while the same ones wait,
    // rebuilt (cheaply, they are few) when more joined.
    const auto count = static_cast<uint32_t>(slots_.size()) - treeSize_;
    if (count == waitingTree_.ItemCount() && waitingEnd_ == slots_.size())
        waitingTree_.Refit(boxes_.data() + treeSize_);
    else
        waitingTree_.Build(boxes_.data() + treeSize_, count);
    waitingEnd_ = static_cast<uint32_t>(slots_.size());
}

void PhysicsWorld::RebuildTree() {
    // Drop the slots of colliders that left, then build over all the rest.
    size_t kept = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].collider) continue;
        if (kept != i) {
            slots_[kept] = slots_[i];
            boxes_[kept] = boxes_[i];
            slots_[kept].collider->slot_ = static_cast<int>(kept);
        }
        ++kept;
    }
    slots_.resize(kept);
    boxes_.resize(kept);
    treeSize_ = static_cast<uint32_t>(kept);
    deadSlots_ = 0;
    tree_.Build(boxes_.data(), treeSize_);
    waitingTree_.Clear();
    waitingEnd_ = treeSize_;
}

bool PhysicsWorld::Overlap(const Slot& a, const Slot& b) {
    const ShapeOverlap::Shape sa{a.kind, &a.pose, a.dims};
    const ShapeOverlap::Shape sb{b.kind, &b.pose, b.dims};
    bool decided = false;
    const bool touching = ShapeOverlap::Test(sa, sb, decided);
    if (decided) return touching;

    // Any other convex pair: GJK on the shapes' cores tells overlap (cores
    // closer than the two margins) from separation.
    const auto* shapeA = static_cast<const btConvexShape*>(a.collider->shape_.get());
    const auto* shapeB = static_cast<const btConvexShape*>(b.collider->shape_.get());
    btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    btGjkEpaSolver2::sResults gjk;
    if (btGjkEpaSolver2::Distance(shapeA, a.pose, shapeB, b.pose, guess, gjk))
        return gjk.distance <= shapeA->getMargin() + shapeB->getMargin();
    return gjk.status == btGjkEpaSolver2::sResults::Penetrating;
}

void PhysicsWorld::TestPair(uint32_t i, uint32_t j) {
    const Slot& a = slots_[i];
    const Slot& b = slots_[j];
    if (a.owner == b.owner || !Overlap(a, b)) return;
    if (a.serial < b.serial)
        current_.push_back({a.serial, b.serial, a.collider, b.collider});
    else
        current_.push_back({b.serial, a.serial, b.collider, a.collider});
}

void PhysicsWorld::FindTouching() {
    current_.clear();
    const auto total = static_cast<uint32_t>(slots_.size());
    // Each pair with a trigger among them is found once: the tree's items
    // pair among themselves; a waiting collider looks through the tree and
    // through the waiting colliders after it.
    tree_.Pairs([&](uint32_t i, uint32_t j) {
        if (slots_[i].trigger || slots_[j].trigger) TestPair(i, j);
    });
    for (uint32_t i = treeSize_; i < total; ++i) {
        const Slot& s = slots_[i];
        if (!s.collider) continue;
        tree_.Overlapping(boxes_[i], [&](uint32_t j) {
            if ((s.trigger || slots_[j].trigger) && slots_[j].collider) TestPair(i, j);
        });
        for (uint32_t j = i + 1; j < total; ++j) {
            if (ColliderTree::Overlaps(boxes_[i], boxes_[j]) && (s.trigger || slots_[j].trigger))
                TestPair(i, j);
        }
    }
    SortBySerials(current_, scratch_);

    // Both lists are sorted: one merge finds what ended and what began.
    // Exits first: leaving one zone and entering the next in the same step
    // ends in the state of the zone entered.
    events_.clear();
    enters_.clear();
    auto o = touching_.begin();
    auto n = current_.begin();
    while (o != touching_.end() || n != current_.end()) {
        if (n == current_.end() || (o != touching_.end() && *o < *n)) {
            events_.push_back({Ref<Collider>(o->a), Ref<Collider>(o->b), false});
            ++o;
        } else if (o == touching_.end() || *n < *o) {
            enters_.push_back({Ref<Collider>(n->a), Ref<Collider>(n->b), true});
            ++n;
        } else {
            ++o;
            ++n;
        }
    }
    events_.insert(events_.end(), enters_.begin(), enters_.end());
    enters_.clear();
    touching_.swap(current_);
}

void PhysicsWorld::Deliver() {
    for (const Event& e : events_) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        // A collider that an earlier callback took out of the world has
        // dropped its pairs.
        if (!a || !b || a->index_ < 0 || b->index_ < 0) continue;
        DeliverTo(*a, *b, e.enter);
        // The pair is delivered to both sides even if the first side's
        // callback switched a collider off, as long as both still exist.
        a = e.a.Get();
        b = e.b.Get();
        if (a && b) DeliverTo(*b, *a, e.enter);
    }
    events_.clear();
}

void PhysicsWorld::DeliverTo(Collider& self, Collider& other, bool enter) {
    SceneObject& object = self.Owner();
    if (!object.IsActiveInHierarchy()) return;
    const Ref<Collider> otherRef(other);
    const Ref<SceneObject> objectRef(object);
    // Callbacks may add components: walk a copy of the list.
    targets_.clear();
    for (auto& component : object.Components()) targets_.emplace_back(component.get());
    for (const Ref<Component>& ref : targets_) {
        Component* target = ref.Get();
        if (!target) continue;
        if (!otherRef || !objectRef || !objectRef->IsActiveInHierarchy()) break;
        try {
            if (enter)
                target->OnTriggerEnter(other);
            else
                target->OnTriggerExit(other);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    targets_.clear();
}

// ---- Queries ---------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           int layerMask, RaycastHit* hit) {
    if (slots_.empty() || !(maxDistance > 0)) return false;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return false;
    // An endless ray ends far beyond any level.
    const float reach = std::min(maxDistance, 1e6f);
    const Vector3 unit = direction / length;
    const Vector3 inverse = 1.0f / unit;
    const btVector3 from = ToBt(origin);
    const btVector3 along = ToBt(unit);
    const auto mask = static_cast<uint32_t>(layerMask);
    const Slot* found = nullptr;
    btVector3 normal(0, 0, 0);
    float distance = reach;
    auto test = [&](uint32_t i, float maxT) -> float {
        const Slot& s = slots_[i];
        if (!s.collider || !((mask >> s.owner->GetLayer()) & 1u)) return maxT;
        btScalar t;
        btVector3 n;
        if (!ShapeRaycast::Test({s.kind, &s.pose, s.dims}, from, along, maxT, t, n)) return maxT;
        found = &s;
        normal = n;
        distance = t;
        return t;
    };
    tree_.Raycast(origin, inverse, reach, test);
    waitingTree_.Raycast(origin, inverse, distance,
                         [&](uint32_t i, float maxT) { return test(treeSize_ + i, maxT); });
    // Colliders that joined since the last step.
    for (auto i = waitingEnd_; i < slots_.size(); ++i) {
        float entry;
        if (ColliderTree::RayEntry(boxes_[i], origin, inverse, distance, entry)) test(i, distance);
    }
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
