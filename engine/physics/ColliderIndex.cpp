#include "engine/physics/ColliderIndex.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeRaycast.h"

namespace engine {

namespace {

// How far a fat box reaches beyond the box it was made for. It also reaches
// as far ahead as the collider went in its last step, this many times over
// (a little over a second of the same motion, up to a few metres): a zone or
// pickup sliding at a few metres per second then renews it about once a
// second rather than every few steps, and each renewal costs a look-up of
// new neighbours, far more than the few more pairs the longer box keeps.
constexpr float kFatMargin = 0.25f;
constexpr float kFatLead = 64.0f;
constexpr float kMaxLead = 4.0f;
// How many colliders may wait outside the tree, each tried by every query
// on its own, before they are added to it.
constexpr uint32_t kLooseWaiting = 8;

}  // namespace

void ColliderIndex::Insert(Collider& c, bool trigger) {
    c.slot_ = static_cast<int>(slots_.size());
    Slot& s = slots_.emplace_back();
    s.pose = btTransform::getIdentity();
    s.dims = btVector3(0, 0, 0);
    s.collider = &c;
    s.kind = 0;
    s.owner = &c.Owner();
    s.transform = &c.Owner().GetTransform();
    bounds_.push_back({ColliderTree::EmptyBox(), ColliderTree::EmptyBox(), c.serial_, step_,
                       static_cast<uint8_t>(trigger), 0, 0});
}

void ColliderIndex::Renew(uint32_t slot, Box box, Box before) {
    Box fat{box.lo - Vector3(kFatMargin), box.hi + Vector3(kFatMargin)};
    if (before.lo.x <= before.hi.x) {
        const Vector3 motion = ((box.lo + box.hi) - (before.lo + before.hi)) * 0.5f;
        const float length2 = glm::dot(motion, motion);
        // A jump is no motion to follow.
        if (length2 < kJump * kJump) {
            Vector3 lead = motion * kFatLead;
            // A fast one is followed a little less far ahead.
            if (length2 * (kFatLead * kFatLead) > kMaxLead * kMaxLead)
                lead *= kMaxLead / (std::sqrt(length2) * kFatLead);
            fat.lo += glm::min(lead, Vector3(0));
            fat.hi += glm::max(lead, Vector3(0));
        }
    }
    Bounds& b = bounds_[slot];
    b.fat = fat;
    if (slot < treeSize_) fatChanged_ = true;
    if (!b.renewing) {
        b.renewing = 1;
        renewed_.push_back(slot);
    }
}

uint32_t ColliderIndex::Jump(uint32_t slot, Collider& c, Box box) {
    const Slot moved = slots_[slot];
    const uint8_t trigger = bounds_[slot].trigger;
    const uint16_t shaped = bounds_[slot].shaped;
    Free(c);
    slot = static_cast<uint32_t>(slots_.size());
    c.slot_ = static_cast<int>(slot);
    slots_.push_back(moved);
    bounds_.push_back({box, ColliderTree::EmptyBox(), c.serial_, step_, trigger, 0, shaped});
    return slot;
}

void ColliderIndex::Place(Collider& c, const btTransform& pose, const btVector3& dims, int kind,
                          const Box& box) {
    const uint32_t slot = Follow(static_cast<uint32_t>(c.slot_), c, box);
    Slot& s = slots_[slot];
    s.pose = pose;
    s.dims = dims;
    s.kind = kind;
    ++bounds_[slot].shaped;
    Settle(slot, box);
}

void ColliderIndex::Free(Collider& c) {
    const auto slot = static_cast<uint32_t>(c.slot_);
    slots_[slot].collider = nullptr;
    slots_[slot].owner = nullptr;
    Bounds& b = bounds_[slot];
    b.box = ColliderTree::EmptyBox();
    b.fat = ColliderTree::EmptyBox();
    b.serial = 0;
    if (slot < treeSize_) {
        tree_.Remove(slot);
        ++deadSlots_;
    }
    c.slot_ = -1;
}

void ColliderIndex::SetTrigger(const Collider& c, bool trigger) {
    const auto slot = static_cast<uint32_t>(c.slot_);
    Bounds& b = bounds_[slot];
    b.trigger = static_cast<uint8_t>(trigger);
    if (trigger && !b.renewing) {
        b.renewing = 1;
        renewed_.push_back(slot);
    }
}

const ColliderIndex::Slot& ColliderIndex::SlotOf(const Collider& c) const {
    return slots_[static_cast<size_t>(c.slot_)];
}

ColliderIndex::Slot& ColliderIndex::SlotOf(const Collider& c) {
    return slots_[static_cast<size_t>(c.slot_)];
}

void ColliderIndex::Clear() {
    slots_.clear();
    bounds_.clear();
    renewed_.clear();
    fatChanged_ = false;
    tree_.Clear();
    treeSize_ = 0;
    deadSlots_ = 0;
}

size_t ColliderIndex::WaitingColliderCount() const {
    size_t n = 0;
    for (size_t i = treeSize_; i < slots_.size(); ++i) n += slots_[i].collider ? 1 : 0;
    return n;
}

void ColliderIndex::Update() {
    // Colliders waiting outside the tree cost every query a test each, dead
    // items only a little; a rebuild of the whole costs as much as many steps
    // of either. Rebuild when either list is a noticeable share.
    const size_t total = slots_.size();
    const size_t waiting = total - treeSize_;
    bool rebuild =
        (waiting * 16 >= total && waiting > 0) || (deadSlots_ * 4 >= total && deadSlots_ > 0);
    // Items that drifted apart widen the nodes; rebuild once the tree is
    // noticeably looser than a fresh one.
    if (!rebuild && fatChanged_) rebuild = RefitRenewed() > 1.5f * tree_.BuiltArea();
    fatChanged_ = false;
    // A few waiting colliders are added to the tree as they are; a build
    // makes room for a quarter of it to come that way.
    if (!rebuild && waiting >= kLooseWaiting) rebuild = waiting > tree_.InsertRoom();
    if (rebuild) {
        Rebuild();
        return;
    }
    if (waiting < kLooseWaiting) return;
    for (; treeSize_ < total; ++treeSize_) {
        if (!tree_.Insert(bounds_[treeSize_].fat)) {
            Rebuild();
            return;
        }
        if (!slots_[treeSize_].collider) ++deadSlots_;
    }
}

float ColliderIndex::RefitRenewed() {
    // Only the items whose fat box was renewed changed; those waiting
    // outside the tree are not in it.
    inTree_.clear();
    for (const uint32_t slot : renewed_)
        if (slot < treeSize_) inTree_.push_back(slot);
    return tree_.RefitItems(FatBoxes(0), sizeof(Bounds), inTree_.data(), inTree_.size());
}

void ColliderIndex::EndStep() {
    for (uint32_t slot : renewed_)
        if (slot < bounds_.size()) bounds_[slot].renewing = 0;
    renewed_.clear();
    ++step_;
}

void ColliderIndex::Rebuild() {
    // Drop the slots of colliders that left, then build over all the rest.
    // Renewed slots move with their flags; the list is made again.
    size_t kept = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].collider) continue;
        if (kept != i) {
            slots_[kept] = slots_[i];
            bounds_[kept] = bounds_[i];
            slots_[kept].collider->slot_ = static_cast<int>(kept);
        }
        ++kept;
    }
    slots_.resize(kept);
    bounds_.resize(kept);
    renewed_.clear();
    for (uint32_t i = 0; i < kept; ++i)
        if (bounds_[i].renewing) renewed_.push_back(i);
    // Room for every slot renewed at once: steps allocate nothing.
    renewed_.reserve(slots_.capacity());
    inTree_.reserve(slots_.capacity());
    treeSize_ = static_cast<uint32_t>(kept);
    deadSlots_ = 0;
    tree_.Reserve(treeSize_ + treeSize_ / 4 + 2 * kLooseWaiting);
    tree_.Build(FatBoxes(0), treeSize_, sizeof(Bounds));
}

const ColliderIndex::Slot* ColliderIndex::Raycast(const Vector3& origin, const Vector3& unit,
                                                  float reach, uint32_t mask, float& distance,
                                                  btVector3& normal) const {
    const Vector3 inverse = 1.0f / unit;
    const btVector3 from(origin.x, origin.y, origin.z);
    const btVector3 along(unit.x, unit.y, unit.z);
    const Slot* found = nullptr;
    uint64_t foundSerial = 0;
    distance = reach;
    auto test = [&](uint32_t i, float maxT) -> float {
        // The tree holds fat boxes: a ray through one may still pass the
        // collider's own box, and then its shape. The box is one line to
        // read; the slot and its owner are tried only for a box the ray meets.
        float entry;
        if (!ColliderTree::RayEntry(bounds_[i].box, origin, inverse, maxT, entry)) return maxT;
        const Slot& s = slots_[i];
        if (!s.collider || !((mask >> s.owner->GetLayer()) & 1u)) return maxT;
        btScalar t;
        btVector3 n;
        if (!ShapeRaycast::Test({s.kind, &s.pose, s.dims}, from, along, maxT, t, n)) return maxT;
        // Of two colliders met at exactly the same distance the older one
        // (smaller serial) is the answer, whatever order the trees visit
        // them in.
        if (found && t == distance && bounds_[i].serial > foundSerial) return maxT;
        found = &s;
        foundSerial = bounds_[i].serial;
        normal = n;
        distance = t;
        return t;
    };
    tree_.Raycast(origin, inverse, reach, test);
    // Colliders waiting outside the tree.
    for (auto i = treeSize_; i < slots_.size(); ++i) test(i, distance);
    return found;
}

}  // namespace engine
