// The physics world's record of every collider's shape as queries see it,
// and the bounding volume hierarchy (ColliderTree) that ray casts and trigger
// contact search. Each collider in the world has a slot holding its shape's
// world pose, dimensions and box. The tree holds a fat box per collider: its
// box grown by a margin, kept while the box stays inside it, so a collider
// that moves a little changes nothing in the tree, and trigger contact only
// looks for new neighbours of the colliders whose fat box was renewed.
// Colliders that joined (or jumped far) wait in a short list after the
// tree's items, each tried on its own, until a few have gathered; then they
// are added to the tree one by one, or the tree is built again when many
// came at once. Colliders that left keep an empty slot until the next build,
// which drops them.
#pragma once

#include <LinearMath/btTransform.h>

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/BoxLanes.h"
#include "engine/physics/ColliderTree.h"
#include "engine/physics/WorldPose.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;

class ColliderIndex {
public:
    using Box = ColliderTree::Box;
    // A collider whose box lands farther than this from its fat box in one
    // step has jumped rather than moved.
    static constexpr float kJump = 1.0f;

    // Four cache lines: the pose, then in two all the step reads of a
    // collider that did not turn (it writes the pose's origin), then what
    // shape tests and ray casts read besides the pose.
    struct alignas(64) Slot {
        btTransform pose;            // world pose of the shape's centre
        Collider* collider;          // null once it left the world
        const Transform* transform;  // the owner's
        // What the shape was last placed from, for the physics world's
        // step, which reads the slots in order: a collider whose pose and
        // fields match is skipped, one that only translated reuses its
        // shape's offset from the object and its box's half size.
        WorldPose placed{Vector3(0), Quaternion(1, 0, 0, 0), Vector3(1)};
        Vector3 center{0};
        // Each followed by more of the slot: the step reads 16 bytes at each.
        Vector3 offset{0};
        Vector3 extent{0};
        uint32_t shapeFields[4] = {};  // the collider's watched shape fields
        uint16_t shapeFieldsOffset = 0;
        uint8_t shapeFieldWords = 0;
        bool extentValid = false;
        bool simulated = false;      // the collider has a proxy in the simulation
        alignas(64) btVector3 dims;  // as in the collider's shape key
        int kind;
        const SceneObject* owner;
    };
    static_assert(sizeof(Slot) == 256);

    // What trigger contact's pass over its pairs reads of a slot, in one
    // cache line: a pair costs two line reads until its shapes are tested.
    struct alignas(64) Bounds {
        Box box;          // slack included
        Box fat;          // the box grown by a margin
        uint64_t serial;  // the collider's; 0 once it left the world
        uint32_t placed;  // the step it was last placed in
        uint8_t trigger;
        uint8_t renewing;  // listed in renewed_
        // Counts the placings that may have turned or reshaped the collider
        // (moves only translate it), so trigger contact knows when a shape
        // test it made still holds for the same shapes.
        uint16_t shaped;
    };
    static_assert(sizeof(Bounds) == 64);

    // Gives a collider a slot with an empty box, waiting outside the tree.
    void Insert(Collider& c, bool trigger);
    // Stores the collider's new shape pose and box. A box that left its fat
    // box gets a new one around it. A collider that jumped (respawned,
    // teleported) would stretch every node above it until the next build, so
    // it moves to the waiting list instead, like a new one.
    void Place(Collider& c, const btTransform& pose, const btVector3& dims, int kind,
               const Box& box);
    void Free(Collider& c);
    // A collider that became a trigger needs its neighbours looked up again.
    void SetTrigger(const Collider& c, bool trigger);
    const Slot& SlotOf(const Collider& c) const;
    Slot& SlotOf(const Collider& c);
    Slot& SlotAt(size_t i) { return slots_[i]; }
    // A collider in `slot` that only translated: its shape's centre is now
    // at `origin`, its box `box`. Moves the slot as Place does when it
    // jumped; returns the slot it is in.
    inline uint32_t Move(uint32_t slot, Collider& c, const btVector3& origin, const Box& box);
    // The same, given the centre and the box's bounds as SSE lanes
    // [x, y, z, any] (there is no other form of Lanes); the centre's fourth
    // lane must be 0, as a pose's origin holds it.
    template <class Lanes>
    inline uint32_t Move(uint32_t slot, Collider& c, Lanes origin, Lanes lo, Lanes hi);
    void Clear();

    // Once per step, after the colliders moved: refits the tree to the fat
    // boxes renewed and adds the waiting colliders to it, or rebuilds it when
    // many colliders came and went or it grew loose.
    void Update();

    size_t SlotCount() const { return slots_.size(); }
    const Slot& operator[](size_t i) const { return slots_[i]; }
    const Bounds& BoundsOf(size_t i) const { return bounds_[i]; }
    const Box& BoxOf(size_t i) const { return bounds_[i].box; }
    const Box& FatBoxOf(size_t i) const { return bounds_[i].fat; }
    // Whether the slot's pose was placed since the last EndStep.
    bool Moved(size_t i) const { return bounds_[i].placed == step_; }
    bool Moved(const Bounds& b) const { return b.placed == step_; }

    // The live slots whose fat box was renewed (they moved far, joined, or
    // became a trigger) since the last EndStep, each once.
    const std::vector<uint32_t>& Renewed() const { return renewed_; }
    // Calls visit(j) for every live slot j other than i whose fat box
    // overlaps slot i's, as of the last Update.
    template <class Visit>
    void FatNeighbours(uint32_t i, Visit&& visit) const;
    // After trigger contact has read the step.
    void EndStep();

    // The nearest slot on a layer in `mask` that the ray meets within
    // `reach`, or null; `distance` and `normal` describe the hit. Of slots
    // met at the same distance, the one whose collider is older.
    const Slot* Raycast(const Vector3& origin, const Vector3& unit, float reach, uint32_t mask,
                        float& distance, btVector3& normal) const;

    // Colliders in the tree and colliders waiting outside it.
    size_t TreeColliderCount() const { return treeSize_ - deadSlots_; }
    size_t WaitingColliderCount() const;

private:
    void Rebuild();
    float RefitRenewed();

    // Boxes go to the out-of-line calls by value: a box the hot path keeps
    // in registers is then stored once, whole, only when they are called,
    // instead of being written field by field and read back wider (which
    // stalls the load until the stores retire).
    void Renew(uint32_t slot, Box box, Box before);
    // The slot for a collider's new box; a new one at the end when it
    // jumped.
    inline uint32_t Follow(uint32_t slot, Collider& c, const Box& box);
    uint32_t Jump(uint32_t slot, Collider& c, Box box);
    inline void Settle(uint32_t slot, const Box& box);
    // Whether `box` lies inside `fat` and is no empty box: then it neither
    // jumped nor needs a new fat box. `fat` must be a fat box of bounds_,
    // whose fields after it may be read along.
    static inline bool Keeps(const Box& fat, const Box& box);
    static bool Contains(const Box& outer, const Box& inner) {
        return (outer.lo.x <= inner.lo.x) & (outer.lo.y <= inner.lo.y) &
               (outer.lo.z <= inner.lo.z) & (inner.hi.x <= outer.hi.x) &
               (inner.hi.y <= outer.hi.y) & (inner.hi.z <= outer.hi.z);
    }

    // The fat boxes as the trees read them.
    const Box* FatBoxes(size_t first) const { return &bounds_[first].fat; }

    std::vector<Slot> slots_;
    std::vector<Bounds> bounds_;  // per slot
    std::vector<uint32_t> renewed_;
    std::vector<uint32_t> inTree_;  // renewed slots that are the tree's items
    uint32_t step_ = 1;
    bool fatChanged_ = false;  // a fat box in the tree changed
    ColliderTree tree_;
    uint32_t treeSize_ = 0;   // slots [0, treeSize_) are the tree's items
    uint32_t deadSlots_ = 0;  // tree items whose collider left
};

uint32_t ColliderIndex::Follow(uint32_t slot, Collider& c, const Box& box) {
    if (slot < treeSize_) {
        const Box& old = bounds_[slot].fat;
        const Box reach{old.lo - Vector3(kJump), old.hi + Vector3(kJump)};
        if (!ColliderTree::Overlaps(reach, box)) return Jump(slot, c, box);
    }
    return slot;
}

void ColliderIndex::Settle(uint32_t slot, const Box& box) {
    Bounds& b = bounds_[slot];
    const Box before = b.box;
    b.box = box;
    b.placed = step_;
    if (!Contains(b.fat, box)) Renew(slot, box, before);
}

bool ColliderIndex::Keeps(const Box& fat, const Box& box) {
#if defined(__SSE2__)
    // The fat box's bounds are read as the 16 bytes at each of them; the
    // fourth lane holds the next field.
    return LanesInside(_mm_loadu_ps(&fat.lo.x), _mm_loadu_ps(&fat.hi.x),
                       _mm_setr_ps(box.lo.x, box.lo.y, box.lo.z, 0),
                       _mm_setr_ps(box.hi.x, box.hi.y, box.hi.z, 0));
#else
    return Contains(fat, box) & (box.lo.x <= box.hi.x) & (box.lo.y <= box.hi.y) &
           (box.lo.z <= box.hi.z);
#endif
}

uint32_t ColliderIndex::Move(uint32_t slot, Collider& c, const btVector3& origin, const Box& box) {
    // Most moves keep the box inside its fat box. Such a box has not jumped:
    // the fat box lies inside the reach Follow tests (a bound one unit
    // further out is never nearer, however it rounds), and a box whose lower
    // bounds are not above its upper ones meets every box it lies in. So it
    // stays in its slot and needs no new fat box, as Follow and Settle would
    // find, and none of what they would work out is needed.
    if (Bounds& b = bounds_[slot]; Keeps(b.fat, box)) {
        slots_[slot].pose.setOrigin(origin);
        b.box = box;
        b.placed = step_;
        return slot;
    }
    slot = Follow(slot, c, box);
    slots_[slot].pose.setOrigin(origin);
    Settle(slot, box);
    return slot;
}

#if defined(__SSE2__)
template <class Lanes>
uint32_t ColliderIndex::Move(uint32_t slot, Collider& c, Lanes origin, Lanes lo, Lanes hi) {
    static_assert(sizeof(btScalar) == sizeof(float));
    // As Keeps tests.
    Bounds& b = bounds_[slot];
    if (LanesInside(_mm_loadu_ps(&b.fat.lo.x), _mm_loadu_ps(&b.fat.hi.x), lo, hi)) {
        _mm_storeu_ps(&slots_[slot].pose.getOrigin().m_floats[0], origin);
        // The box's six floats as [lo.x, lo.y, lo.z, hi.x] and [hi.y, hi.z].
        const __m128 middle = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(0, 0, 2, 2));
        _mm_storeu_ps(&b.box.lo.x, _mm_shuffle_ps(lo, middle, _MM_SHUFFLE(2, 0, 1, 0)));
        _mm_storel_pi(reinterpret_cast<__m64*>(&b.box.hi.y),
                      _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(3, 3, 2, 1)));
        b.placed = step_;
        return slot;
    }
    alignas(16) float at[3][4];
    _mm_store_ps(at[0], origin);
    _mm_store_ps(at[1], lo);
    _mm_store_ps(at[2], hi);
    return Move(slot, c, btVector3(at[0][0], at[0][1], at[0][2]),
                Box{Vector3(at[1][0], at[1][1], at[1][2]), Vector3(at[2][0], at[2][1], at[2][2])});
}
#endif

template <class Visit>
void ColliderIndex::FatNeighbours(uint32_t i, Visit&& visit) const {
    const Box box = bounds_[i].fat;
    auto other = [&](uint32_t j) {
        if (j != i && bounds_[j].serial != 0) visit(j);
    };
    tree_.Overlapping(box, other);
    const auto total = static_cast<uint32_t>(slots_.size());
    for (uint32_t j = treeSize_; j < total; ++j)
        if (ColliderTree::Overlaps(box, bounds_[j].fat)) other(j);
}

}  // namespace engine
