// The physics world's record of every collider's shape as queries see it,
// and the bounding volume hierarchy (ColliderTree) over their boxes that ray
// casts and trigger contact search. Each collider in the world has a slot
// holding its shape's world pose, dimensions and box. Colliders that joined
// (or jumped far) since the tree was last built wait in a short list after
// the tree's items, with a small tree of its own; colliders that left keep
// an empty slot until the next build, which drops them.
#pragma once

#include <LinearMath/btTransform.h>

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/ColliderTree.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;

class ColliderIndex {
public:
    using Box = ColliderTree::Box;

    struct Slot {
        btTransform pose;    // world pose of the shape's centre
        btVector3 dims;      // as in the collider's shape key
        Collider* collider;  // null once it left the world
        const SceneObject* owner;
        const Transform* transform;  // the owner's
        uint64_t serial;             // the collider's
        int kind;
        bool trigger;
    };

    // Gives a collider a slot with an empty box, waiting outside the tree.
    void Insert(Collider& c, bool trigger);
    // Stores the collider's new shape pose and box. A collider that jumped
    // (respawned, teleported) would stretch every node above it until the
    // next build, so it moves to the waiting list instead, like a new one.
    void Place(Collider& c, const btTransform& pose, const btVector3& dims, int kind,
               const Box& box);
    void Free(Collider& c);
    void SetTrigger(const Collider& c, bool trigger);
    const Slot& SlotOf(const Collider& c) const;
    void Clear();

    // Once per step, after the colliders moved: refits the tree to the new
    // boxes, or rebuilds it when colliders came and went or it grew loose.
    void Update();

    size_t SlotCount() const { return slots_.size(); }
    const Slot& operator[](size_t i) const { return slots_[i]; }
    const Box& BoxOf(size_t i) const { return boxes_[i]; }

    // Calls visit(i, j) once for every pair of live slots whose boxes overlap
    // and of which at least one is a trigger.
    template <class Visit>
    void TriggerCandidates(Visit&& visit);

    // The nearest slot on a layer in `mask` that the ray meets within
    // `reach`, or null; `distance` and `normal` describe the hit.
    const Slot* Raycast(const Vector3& origin, const Vector3& unit, float reach, uint32_t mask,
                        float& distance, btVector3& normal) const;

    // Colliders in the tree and colliders waiting for its next build.
    size_t TreeColliderCount() const { return treeSize_ - deadSlots_; }
    size_t WaitingColliderCount() const;

private:
    void Rebuild();

    std::vector<Slot> slots_;
    std::vector<Box> boxes_;  // per slot, slack included
    ColliderTree tree_;
    uint32_t treeSize_ = 0;   // slots [0, treeSize_) are the tree's items
    uint32_t deadSlots_ = 0;  // tree items whose collider left
    // Slots [treeSize_, waitingEnd_) are the items of a small tree of the
    // waiting colliders, as of the last step; later ones are tried one by one.
    ColliderTree waitingTree_;
    uint32_t waitingEnd_ = 0;
};

template <class Visit>
void ColliderIndex::TriggerCandidates(Visit&& visit) {
    const auto total = static_cast<uint32_t>(slots_.size());
    // The tree's items pair among themselves; a waiting collider looks
    // through the tree and through the waiting colliders after it.
    tree_.Pairs([&](uint32_t i, uint32_t j) {
        if (slots_[i].trigger || slots_[j].trigger) visit(i, j);
    });
    for (uint32_t i = treeSize_; i < total; ++i) {
        const Slot& s = slots_[i];
        if (!s.collider) continue;
        tree_.Overlapping(boxes_[i], [&](uint32_t j) {
            if ((s.trigger || slots_[j].trigger) && slots_[j].collider) visit(i, j);
        });
        for (uint32_t j = i + 1; j < total; ++j) {
            if (ColliderTree::Overlaps(boxes_[i], boxes_[j]) && (s.trigger || slots_[j].trigger))
                visit(i, j);
        }
    }
}

}  // namespace engine
