#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeOverlap.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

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

// During the dynamics step only pairs with a body carry contacts; pairs of two
// proxies are tested for overlap after the step, at the poses written back.
void StepNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getUserIndex() == kProxy && b->getUserIndex() == kProxy) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

class RayResult : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayResult(const btVector3& from, const btVector3& to, int mask)
        : ClosestRayResultCallback(from, to), mask_(static_cast<uint32_t>(mask)) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = AsProxy(*static_cast<btCollisionObject*>(proxy->m_clientObject));
        return c && ((mask_ >> c->Owner().GetLayer()) & 1u);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
        // A ray that starts inside a shape meets it at once; that shape is not
        // in front of the ray.
        if (result.m_hitFraction <= 0) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }

private:
    uint32_t mask_;
};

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
    dispatcher_->setNearCallback(&StepNearCallback);
    // Colliders that follow moving transforms shift a little every step; a
    // wider box around each leaf lets most steps pass without a tree update.
    gDbvtMargin = 0.25f;
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get());
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Resting proxies are placed by hand; the world only refreshes bodies.
    world_->setForceUpdateAllAabbs(false);
    appliedGravity_ = Physics::gravity;
    world_->setGravity(ToBt(appliedGravity_));
}

void PhysicsWorld::Clear() {
    for (Collider* c : colliders_) {
        if (world_) world_->removeCollisionObject(c->object_.get());
        c->index_ = -1;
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
    touching_.clear();
    current_.clear();
    events_.clear();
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
    if (ca && cb)
        return (ca->appliedTrigger_ || cb->appliedTrigger_) && &ca->Owner() != &cb->Owner();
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
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserIndex(kProxy);
        c.object_->setUserPointer(&c);
    }
    const Pose pose = ReadPose(c.GetTransform());
    c.shapeKey_ = c.MakeShapeKey(pose.scale);
    c.shape_ = c.CreateShape(c.shapeKey_);
    c.object_->setCollisionShape(c.shape_.get());
    c.appliedTrigger_ = c.isTrigger;
    c.body_ = nullptr;
    PlaceProxy(c, pose);
    if (auto* rb = c.Owner().GetComponent<Rigidbody>(); rb && rb->index_ >= 0) {
        c.body_ = rb;
        rb->colliders_.push_back(&c);
        rb->shapeDirty_ = true;
    }
    InsertProxy(c);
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
    // Its pairs end here, without an exit.
    const uint64_t s = c.serial_;
    std::erase_if(touching_, [s](const Pair& p) { return p.first == s || p.second == s; });
}

void PhysicsWorld::InsertProxy(Collider& c) {
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.appliedTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object_->setCollisionFlags(flags);
    world_->addCollisionObject(c.object_.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
    c.object_->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::RemoveProxy(Collider& c) {
    world_->removeCollisionObject(c.object_.get());
}

void PhysicsWorld::PlaceProxy(Collider& c, const Pose& pose) {
    c.movedStep_ = step_;
    c.posePosition_ = pose.position;
    c.poseRotation_ = pose.rotation;
    c.poseScale_ = pose.scale;
    c.poseCenter_ = c.center;
    const Vector3 origin = pose.position + pose.rotation * (pose.scale * c.center);
    c.object_->setWorldTransform(btTransform(ToBt(pose.rotation), ToBt(origin)));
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
    c.object_->setCollisionShape(shape.get());
    // Cached narrow-phase state refers to the old shape.
    world_->getPairCache()->cleanProxyFromPairs(c.object_->getBroadphaseHandle(),
                                                dispatcher_.get());
    c.shape_ = std::move(shape);
}

void PhysicsWorld::SyncCollider(Collider& c) {
    const Pose pose = ReadPose(c.GetTransform());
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
    if (c.isTrigger != c.appliedTrigger_) {
        // Which pairs exist depends on the flag: enter the broadphase anew.
        RemoveProxy(c);
        c.appliedTrigger_ = c.isTrigger;
        if (c.body_) c.body_->shapeDirty_ = true;
        PlaceProxy(c, pose);
        InsertProxy(c);
    } else if (moved) {
        PlaceProxy(c, pose);
        RefreshAabb(*c.object_);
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
    RemoveProxy(c);
    c.body_ = &rb;
    rb.colliders_.push_back(&c);
    rb.shapeDirty_ = true;
    InsertProxy(c);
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
        RemoveProxy(*c);
        c->body_ = nullptr;
        InsertProxy(*c);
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
    for (Collider* c : rb.colliders_) {
        PlaceProxy(*c, ReadPose(c->GetTransform()));
        RefreshAabb(*c->object_);
    }
}

// ---- Step ------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (!world_ || stepping_) return;
    stepping_ = true;
    ++step_;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{stepping_};
    if (!SameBits(Physics::gravity, appliedGravity_)) {
        appliedGravity_ = Physics::gravity;
        world_->setGravity(ToBt(appliedGravity_));
    }
    for (Collider* c : colliders_) SyncCollider(*c);
    for (Rigidbody* rb : bodies_) SyncBody(*rb);
    if (!bodies_.empty()) world_->stepSimulation(dt, 0);
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& rb = *bodies_[i];
        if (!rb.appliedKinematic_ && (awake_[i] || rb.body_->isActive())) WriteBack(rb);
    }
    if (bodies_.empty()) {
        // Without bodies the dynamics world is not stepped; the broadphase
        // still has to take in the proxies' moves.
        world_->getBroadphase()->calculateOverlappingPairs(dispatcher_.get());
    }
    FindTouching();
    Deliver();
}

bool PhysicsWorld::Overlap(const Collider& ca, const Collider& cb) {
    const btCollisionObject& a = *ca.object_;
    const btCollisionObject& b = *cb.object_;
    const ShapeOverlap::Shape sa{ca.shapeKey_.kind, &a.getWorldTransform(),
                                 ToBt(ca.shapeKey_.dims)};
    const ShapeOverlap::Shape sb{cb.shapeKey_.kind, &b.getWorldTransform(),
                                 ToBt(cb.shapeKey_.dims)};
    bool decided = false;
    const bool touching = ShapeOverlap::Test(sa, sb, decided);
    if (decided) return touching;

    // Any other convex pair: GJK on the shapes' cores tells overlap (cores
    // closer than the two margins) from separation.
    const auto* shapeA = static_cast<const btConvexShape*>(a.getCollisionShape());
    const auto* shapeB = static_cast<const btConvexShape*>(b.getCollisionShape());
    btVector3 guess = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    btGjkEpaSolver2::sResults gjk;
    if (btGjkEpaSolver2::Distance(shapeA, a.getWorldTransform(), shapeB, b.getWorldTransform(),
                                  guess, gjk))
        return gjk.distance <= shapeA->getMargin() + shapeB->getMargin();
    return gjk.status == btGjkEpaSolver2::sResults::Penetrating;
}

void PhysicsWorld::FindTouching() {
    current_.clear();
    btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        Collider* ca = AsProxy(*a);
        Collider* cb = AsProxy(*b);
        if (!ca || !cb) continue;
        // The broadphase keeps pairs whose boxes have parted for a while.
        if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax,
                                  pair.m_pProxy1->m_aabbMin, pair.m_pProxy1->m_aabbMax))
            continue;
        // Pairs whose colliders both stayed put keep their last answer.
        const auto cached = static_cast<uint32_t>(pair.m_internalTmpValue);
        const uint32_t testedAt = cached >> 1;
        bool touching;
        if (testedAt != 0 && ca->movedStep_ <= testedAt && cb->movedStep_ <= testedAt) {
            touching = cached & 1u;
        } else {
            touching = Overlap(*ca, *cb);
            pair.m_internalTmpValue = static_cast<int>((step_ << 1) | (touching ? 1u : 0u));
        }
        if (!touching) continue;
        if (ca->serial_ > cb->serial_) std::swap(ca, cb);
        current_.push_back({ca->serial_, cb->serial_, ca, cb});
    }
    std::sort(current_.begin(), current_.end());

    // Both lists are sorted: one merge finds what ended and what began.
    events_.clear();
    auto o = touching_.begin();
    auto n = current_.begin();
    while (o != touching_.end() || n != current_.end()) {
        if (n == current_.end() || (o != touching_.end() && *o < *n)) {
            events_.push_back({Ref<Collider>(o->a), Ref<Collider>(o->b), false});
            ++o;
        } else if (o == touching_.end() || *n < *o) {
            events_.push_back({Ref<Collider>(n->a), Ref<Collider>(n->b), true});
            ++n;
        } else {
            ++o;
            ++n;
        }
    }
    // Exits first: leaving one zone and entering the next in the same step
    // ends in the state of the zone entered.
    std::stable_partition(events_.begin(), events_.end(), [](const Event& e) { return !e.enter; });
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
    if (!world_ || !(maxDistance > 0)) return false;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return false;
    // Bullet works on segments; an endless ray ends far beyond any level.
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction / length * reach);
    RayResult result(from, to, layerMask);
    world_->rayTest(from, to, result);
    if (!result.hasHit()) return false;
    if (hit) {
        const Collider* c = AsProxy(*result.m_collisionObject);
        hit->collider = Ref<Collider>(const_cast<Collider*>(c));
        hit->point = FromBt(result.m_hitPointWorld);
        const btVector3 n = result.m_hitNormalWorld;
        hit->normal = n.length2() > 0 ? FromBt(n.normalized()) : Vector3(0);
        hit->distance = result.m_closestHitFraction * reach;
    }
    return true;
}

}  // namespace engine
