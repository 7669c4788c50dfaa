#include "engine/physics/ColliderIndex.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeRaycast.h"

namespace engine {

namespace {

// A collider whose box lands farther than this from where it was in one step
// has jumped rather than moved.
constexpr float kJump = 1.0f;

}  // namespace

void ColliderIndex::Insert(Collider& c, bool trigger) {
    c.slot_ = static_cast<int>(slots_.size());
    slots_.push_back({btTransform::getIdentity(), btVector3(0, 0, 0), &c, &c.Owner(),
                      &c.Owner().GetTransform(), c.serial_, 0, trigger});
    boxes_.push_back(ColliderTree::EmptyBox());
}

void ColliderIndex::Place(Collider& c, const btTransform& pose, const btVector3& dims, int kind,
                          const Box& box) {
    auto slot = static_cast<size_t>(c.slot_);
    if (slot < treeSize_) {
        const Box& old = boxes_[slot];
        const Box reach{old.lo - Vector3(kJump), old.hi + Vector3(kJump)};
        if (!ColliderTree::Overlaps(reach, box)) {
            const Slot moved = slots_[slot];
            Free(c);
            slot = slots_.size();
            c.slot_ = static_cast<int>(slot);
            slots_.push_back(moved);
            boxes_.push_back(box);
        }
    }
    Slot& s = slots_[slot];
    s.pose = pose;
    s.dims = dims;
    s.kind = kind;
    boxes_[slot] = box;
}

void ColliderIndex::Free(Collider& c) {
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

void ColliderIndex::SetTrigger(const Collider& c, bool trigger) {
    slots_[static_cast<size_t>(c.slot_)].trigger = trigger;
}

const ColliderIndex::Slot& ColliderIndex::SlotOf(const Collider& c) const {
    return slots_[static_cast<size_t>(c.slot_)];
}

void ColliderIndex::Clear() {
    slots_.clear();
    boxes_.clear();
    tree_.Clear();
    waitingTree_.Clear();
    treeSize_ = 0;
    waitingEnd_ = 0;
    deadSlots_ = 0;
}

size_t ColliderIndex::WaitingColliderCount() const {
    size_t n = 0;
    for (size_t i = treeSize_; i < slots_.size(); ++i) n += slots_[i].collider ? 1 : 0;
    return n;
}

void ColliderIndex::Update() {
    // Colliders waiting outside the tree cost every trigger pass a query
    // each, dead items only a little; a rebuild of the whole costs as much as
    // many steps of either. Rebuild when either list is a noticeable share.
    const size_t total = slots_.size();
    const size_t waiting = total - treeSize_;
    if ((waiting * 32 >= total && waiting > 0) || (deadSlots_ * 4 >= total && deadSlots_ > 0)) {
        Rebuild();
    } else if (tree_.Refit(boxes_.data()) > 1.5f * tree_.BuiltArea()) {
        // Items that drifted apart widen the nodes; rebuild once the tree is
        // noticeably looser than a fresh one.
        Rebuild();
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

void ColliderIndex::Rebuild() {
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

const ColliderIndex::Slot* ColliderIndex::Raycast(const Vector3& origin, const Vector3& unit,
                                                  float reach, uint32_t mask, float& distance,
                                                  btVector3& normal) const {
    const Vector3 inverse = 1.0f / unit;
    const btVector3 from(origin.x, origin.y, origin.z);
    const btVector3 along(unit.x, unit.y, unit.z);
    const Slot* found = nullptr;
    distance = reach;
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
    return found;
}

}  // namespace engine
