#include "engine/physics/BulletBridge.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WorldPose.h"

namespace engine {

namespace {

// Collision object kinds, kept in the objects' user index.
constexpr int kProxy = 1;
constexpr int kBody = 2;

Collider* AsProxy(const btCollisionObject& o) {
    return o.getUserIndex() == kProxy ? static_cast<Collider*>(o.getUserPointer()) : nullptr;
}
Rigidbody* AsBody(const btCollisionObject& o) {
    return o.getUserIndex() == kBody ? static_cast<Rigidbody*>(o.getUserPointer()) : nullptr;
}

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return BulletBridge::NeedsPair(*static_cast<btCollisionObject*>(p0->m_clientObject),
                                       *static_cast<btCollisionObject*>(p1->m_clientObject));
    }
};

// Bullet's dynamics world, where a kinematic body that has no solid shape
// keeps no velocity. Bullet derives a kinematic body's velocity from its move
// before every step, for the contacts it makes; a body without a solid shape
// is never paired (NeedsPair), so that velocity would never be read, and most
// of the level's kinematic bodies are such (enemies whose colliders sit on
// child objects).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (body && body->getActivationState() != ISLAND_SLEEPING &&
                body->isKinematicObject() && body->hasContactResponse())
                body->saveKinematicState(timeStep);
        }
    }
};

// How many bodies ahead the hand-over before and after the step fetches the
// objects it reads.
constexpr size_t kFetchAhead = 4;

// Fetches the cache lines from `start` to the end of an object of `size`
// bytes. Inlined, as the callers are: a call that only prefetches counts
// as one without effects, and the compiler drops it.
[[gnu::always_inline]] inline void FetchLines(const void* start, size_t size) {
    const char* p = static_cast<const char*>(start);
    for (size_t at = 0; at < size; at += 64) __builtin_prefetch(p + at);
    __builtin_prefetch(p + size - 1);
}

// Where a collision object keeps its activation state, which the hand-over
// reads of every body but Bullet gives out only by value.
struct ActivationStateField : btCollisionObject {
    static constexpr auto field = &ActivationStateField::m_activationState1;
};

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

}  // namespace

BulletBridge::BulletBridge() = default;
BulletBridge::~BulletBridge() = default;

void BulletBridge::Ensure() {
    if (world_) return;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    // Solid colliders that follow moving transforms shift a little every
    // step; a wider box around each leaf lets most steps pass without a tree
    // update.
    gDbvtMargin = 0.25f;
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             configuration_.get());
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Colliders are placed by hand; the world only refreshes bodies.
    world_->setForceUpdateAllAabbs(false);
    appliedGravity_ = Physics::gravity;
    world_->setGravity(ToBt(appliedGravity_));
}

void BulletBridge::Clear(const std::vector<Collider*>& colliders) {
    for (Collider* c : colliders) {
        if (world_ && c->inSimulation_) world_->removeCollisionObject(c->object_.get());
        c->inSimulation_ = false;
        c->body_ = nullptr;
    }
    for (const Body& entry : bodies_) {
        Rigidbody* rb = entry.rb;
        if (world_ && rb->inWorld_) world_->removeRigidBody(rb->body_.get());
        rb->inWorld_ = false;
        rb->index_ = -1;
        rb->colliders_.clear();
        rb->shapeDirty_ = true;
    }
    bodies_.clear();
    world_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
}

bool BulletBridge::NeedsPair(const btCollisionObject& a, const btCollisionObject& b) {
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

// ---- Colliders -------------------------------------------------------------

void BulletBridge::UpdateSimulated(Collider& c, const btTransform& pose) {
    const bool wanted = !c.appliedTrigger_ && !c.body_;
    if (wanted && !c.inSimulation_) InsertProxy(c, pose);
    if (!wanted && c.inSimulation_) RemoveProxy(c);
}

void BulletBridge::InsertProxy(Collider& c, const btTransform& pose) {
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserIndex(kProxy);
        c.object_->setUserPointer(&c);
    }
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setWorldTransform(pose);
    c.object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world_->addCollisionObject(c.object_.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
    c.object_->forceActivationState(ISLAND_SLEEPING);
    c.inSimulation_ = true;
}

void BulletBridge::RemoveProxy(Collider& c) {
    if (!c.inSimulation_) return;
    world_->removeCollisionObject(c.object_.get());
    c.inSimulation_ = false;
}

void BulletBridge::MoveProxy(Collider& c, const btTransform& pose) {
    if (!c.inSimulation_) return;
    c.object_->setWorldTransform(pose);
    RefreshAabb(*c.object_);
}

void BulletBridge::RefreshAabb(btCollisionObject& object) {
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

void BulletBridge::Reshape(Collider& c) {
    if (c.body_) ReleaseShape(*c.body_, c);
    if (!c.Reshape(*c.shape_, c.shapeKey_)) c.shape_ = c.CreateShape(c.shapeKey_);
    if (c.inSimulation_) {
        c.object_->setCollisionShape(c.shape_.get());
        // Cached narrow-phase state was made for the old dimensions.
        world_->getPairCache()->cleanProxyFromPairs(c.object_->getBroadphaseHandle(),
                                                    dispatcher_.get());
    }
}

void BulletBridge::ReleaseShape(Rigidbody& rb, Collider& c) {
    // The body must not point at a shape that is about to be freed; it is
    // rebuilt before the next step.
    rb.compound_->removeChildShape(c.shape_.get());
    if (rb.body_->getCollisionShape() == c.shape_.get())
        rb.body_->setCollisionShape(rb.compound_.get());
    rb.shapeDirty_ = true;
}

void BulletBridge::Attach(Collider& c, Rigidbody& rb) {
    c.body_ = &rb;
    rb.colliders_.push_back(&c);
    rb.shapeDirty_ = true;
}

void BulletBridge::Detach(Collider& c) {
    Rigidbody& rb = *c.body_;
    ReleaseShape(rb, c);
    std::erase(rb.colliders_, &c);
    c.body_ = nullptr;
}

// ---- Bodies ----------------------------------------------------------------

void BulletBridge::Add(Rigidbody& rb) {
    if (!rb.body_) {
        rb.compound_ = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rb.compound_.get());
        rb.body_ = std::make_unique<btRigidBody>(info);
        rb.body_->setUserIndex(kBody);
        rb.body_->setUserPointer(&rb);
    }
    rb.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back({&rb, &rb.GetTransform(), rb.body_.get(), 0});
    rb.colliders_.clear();
    for (Collider* c : rb.Owner().GetComponents<Collider>())
        if (c->index_ >= 0 && !c->body_) {
            Attach(*c, rb);
            RemoveProxy(*c);
        }
    if (rb.isKinematic) {
        rb.velocity = Vector3(0);
        rb.angularVelocity = Vector3(0);
    }
    rb.shapeDirty_ = true;
    RebuildBody(rb, WorldPose::Of(rb.GetTransform()));
}

void BulletBridge::Remove(Rigidbody& rb, std::vector<Collider*>& released) {
    if (rb.inWorld_) world_->removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
    released = std::move(rb.colliders_);
    rb.colliders_.clear();
    for (Collider* c : released) c->body_ = nullptr;
    while (rb.compound_->getNumChildShapes() > 0)
        rb.compound_->removeChildShapeByIndex(rb.compound_->getNumChildShapes() - 1);
    const size_t i = static_cast<size_t>(rb.index_);
    bodies_[i] = bodies_.back();
    bodies_[i].rb->index_ = static_cast<int>(i);
    bodies_.pop_back();
    rb.index_ = -1;
    rb.shapeDirty_ = true;
    rb.pendingForce_ = rb.pendingImpulse_ = rb.pendingAcceleration_ = rb.pendingVelocityChange_ =
        Vector3(0);
}

void BulletBridge::Wake(Rigidbody& rb) {
    if (rb.index_ >= 0 && rb.inWorld_) rb.body_->activate(true);
}

bool BulletBridge::IsSleeping(const Rigidbody& rb) const {
    return rb.index_ >= 0 && rb.inWorld_ && !rb.appliedKinematic_ &&
           rb.body_->getActivationState() == ISLAND_SLEEPING;
}

void BulletBridge::RebuildBody(Rigidbody& rb, const WorldPose& pose) {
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

void BulletBridge::ApplyBodyProperties(Rigidbody& rb) {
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

void BulletBridge::PlaceBody(Rigidbody& rb, const WorldPose& pose, bool teleport) {
    rb.posePosition_ = pose.position;
    rb.poseRotation_ = pose.rotation;
    const Vector3 origin = pose.position + pose.rotation * (pose.scale * rb.centerOfMass_);
    const btTransform t(ToBt(pose.rotation), ToBt(origin));
    rb.body_->setWorldTransform(t);
    // A kinematic body keeps its previous pose for interpolation: Bullet
    // derives its velocity from the move, so it pushes what it meets.
    if (teleport) rb.body_->setInterpolationWorldTransform(t);
}

void BulletBridge::ApplyChangedProperties(Rigidbody& rb) {
    if (rb.mass != rb.appliedMass_ || rb.drag != rb.appliedDrag_ ||
        rb.angularDrag != rb.appliedAngularDrag_ || rb.useGravity != rb.appliedGravity_) {
        ApplyBodyProperties(rb);
        rb.body_->activate(true);
    }
}

// Out of line: the pose is handed on by reference here, which keeps it in
// memory; the usual case in SyncBody compares the transform's values in place
// and makes a pose only for a move (about 0.3 µs a step for 200 bodies).
[[gnu::noinline]] void BulletBridge::SyncShapeAndPose(Rigidbody& rb, const Transform& transform) {
    const WorldPose pose = WorldPose::Of(transform);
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
        ApplyChangedProperties(rb);
        const bool moved = !SameBits(pose.position, rb.posePosition_) ||
                           !SameBits(pose.rotation, rb.poseRotation_);
        if (moved) {
            PlaceBody(rb, pose, !rb.appliedKinematic_);
            if (!rb.appliedKinematic_) rb.body_->activate(true);
        }
    }
}

void BulletBridge::SyncBody(Rigidbody& rb) {
    const Transform& transform = rb.GetTransform();
    // The usual case, a body without a parent that keeps its kind and shape,
    // does what SyncShapeAndPose does for it, its transform's values compared
    // in place and a pose made only for a move.
    if (!transform.GetParent() && rb.isKinematic == rb.appliedKinematic_ && !rb.shapeDirty_ &&
        SameBits(transform.LocalScale(), rb.shapeScale_)) {
        ApplyChangedProperties(rb);
        if (!SameBits(transform.LocalPosition(), rb.posePosition_) ||
            !SameBits(transform.LocalRotation(), rb.poseRotation_)) {
            PlaceBody(rb, WorldPose::Of(transform), !rb.appliedKinematic_);
            if (!rb.appliedKinematic_) rb.body_->activate(true);
        }
    } else {
        SyncShapeAndPose(rb, transform);
    }
    btRigidBody& body = *rb.body_;
    if (rb.appliedKinematic_) {
        rb.pendingForce_ = rb.pendingImpulse_ = rb.pendingAcceleration_ =
            rb.pendingVelocityChange_ = Vector3(0);
        bodies_[static_cast<size_t>(rb.index_)].awake = 0;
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
    // With nothing pending the sums below are zeros (the mass is finite),
    // which push nothing: the mass is only worked out for a push.
    if (rb.pendingForce_ != Vector3(0) || rb.pendingAcceleration_ != Vector3(0) ||
        rb.pendingImpulse_ != Vector3(0) || rb.pendingVelocityChange_ != Vector3(0)) {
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
    }
    bodies_[static_cast<size_t>(rb.index_)].awake = body.isActive() ? 1 : 0;
}

inline void BulletBridge::FetchForSync(const Body& entry) {
    FetchLines(entry.rb, sizeof(Rigidbody));
    FetchLines(entry.transform, sizeof(Transform));
    // Its activation state and velocities, read in every hand-over.
    const btRigidBody& body = *entry.body;
    __builtin_prefetch(&(body.*ActivationStateField::field));
    __builtin_prefetch(&body.getLinearVelocity());
    __builtin_prefetch(&body.getAngularVelocity());
}

inline void BulletBridge::FetchForWriteBack(const Body& entry) {
    FetchForSync(entry);
    // And the pose the step gave it.
    FetchLines(&entry.body->getWorldTransform(), sizeof(btTransform));
}

// Out of line: the calls here take the pose by reference, which would keep
// it in memory for the usual case too, where it is read back wider than it
// was written.
[[gnu::noinline]] void BulletBridge::WriteThroughParent(Rigidbody& rb, Transform& transform) {
    const btTransform& t = rb.body_->getWorldTransform();
    const Quaternion rotation = glm::normalize(FromBt(t.getRotation()));
    transform.SetPosition(FromBt(t.getOrigin()) - rotation * (rb.shapeScale_ * rb.centerOfMass_));
    transform.SetRotation(rotation);
    const WorldPose pose = WorldPose::Of(transform);
    rb.posePosition_ = pose.position;
    rb.poseRotation_ = pose.rotation;
}

void BulletBridge::WriteBack(Rigidbody& rb) {
    const btRigidBody& body = *rb.body_;
    Transform& transform = rb.GetTransform();
    // Cache what the transform now reads, so that only a later write by the
    // game counts as a move. A transform without a parent takes the world
    // values as its own, the rotation normalised once more as every write of
    // one is. The position it keeps is cached from the same value rather
    // than read back, and is written the way it is read: a read across
    // several narrower writes would wait for them to reach the cache.
    if (!transform.GetParent()) {
        const btTransform& t = body.getWorldTransform();
        const Quaternion rotation = glm::normalize(FromBt(t.getRotation()));
        const Vector3 lever = rotation * (rb.shapeScale_ * rb.centerOfMass_);
        const btVector3& origin = t.getOrigin();
#if defined(__SSE2__)
        // The same differences side by side, stored as the 8 and 4 bytes
        // that the copies below read.
        const __m128 at =
            _mm_sub_ps(_mm_loadu_ps(origin.m_floats), _mm_setr_ps(lever.x, lever.y, lever.z, 0));
        Vector3 position;
        _mm_storel_pi(reinterpret_cast<__m64*>(&position.x), at);
        _mm_store_ss(&position.z, _mm_movehl_ps(at, at));
#else
        const Vector3 position(origin.x() - lever.x, origin.y() - lever.y, origin.z() - lever.z);
#endif
        transform.SetLocalPosition(position);
        transform.SetLocalRotation(rotation);
        rb.posePosition_ = position;
        rb.poseRotation_ = transform.LocalRotation();
    } else {
        WriteThroughParent(rb, transform);
    }
    rb.velocity = rb.lastVelocity_ = FromBt(body.getLinearVelocity());
    rb.angularVelocity = rb.lastAngularVelocity_ = FromBt(body.getAngularVelocity());
}

void BulletBridge::Step(float dt, std::vector<Collider*>& moved) {
    if (!SameBits(Physics::gravity, appliedGravity_)) {
        appliedGravity_ = Physics::gravity;
        world_->setGravity(ToBt(appliedGravity_));
    }
    const size_t count = bodies_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count) FetchForSync(bodies_[i + kFetchAhead]);
        SyncBody(*bodies_[i].rb);
    }
    if (count > 0) world_->stepSimulation(dt, 0);
    for (size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count) FetchForWriteBack(bodies_[i + kFetchAhead]);
        Rigidbody& rb = *bodies_[i].rb;
        if (rb.appliedKinematic_ || !(bodies_[i].awake || rb.body_->isActive())) continue;
        WriteBack(rb);
        // Colliders of a body are never in the simulation by themselves.
        moved.insert(moved.end(), rb.colliders_.begin(), rb.colliders_.end());
    }
}

}  // namespace engine
