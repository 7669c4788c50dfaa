#include "engine/physics/TriggerContact.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxLanes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

namespace {

// How many pairs ahead the pass over the pairs fetches their bounds.
constexpr size_t kFetchAhead = 8;

void FetchShape(const ColliderIndex::Slot& slot) {
    const auto* bytes = reinterpret_cast<const char*>(&slot);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
}

// Twice a box's centre: the offsets below are kept doubled, which is exact,
// and saves halving them.
Vector3 TwiceCentre(const ColliderIndex::Box& box) {
    return box.lo + box.hi;
}

// What rounding may take from a margin, per unit of the largest coordinate
// involved. The shape tests, the boxes (a collider's box is its shape's
// centre plus and minus a fixed extent), their centres and the offsets
// between them are each computed to within a few units in the last place of
// the largest coordinate of either box, which is at most the larger centre
// coordinate plus the larger half size. This allows a thousand such units
// (and a little for shapes near the origin), so an answer computed near its
// boundary is always computed again.
constexpr float kRounding = 0x1p-14f;
constexpr float kLeastRounding = 1e-6f;

float Largest(const Vector3& v) {
    return std::max(std::max(std::abs(v.x), std::abs(v.y)), std::abs(v.z));
}

#if defined(__SSE2__)
// A box's corners as the pass reads them: x, y and z in the first three
// lanes; the fourth holds whatever follows and is never looked at.
struct Corners {
    __m128 lo, hi;
    explicit Corners(const ColliderIndex::Box& box)
        : lo(_mm_loadu_ps(&box.lo.x)), hi(_mm_loadu_ps(&box.hi.x)) {}
};

const __m128 kXyz = XyzMask();

bool Meet(const Corners& a, const Corners& b) {
    return LanesMeet(a.lo, a.hi, b.lo, b.hi);
}

// The axes whose changes add up towards a margin's reach, as lane masks.
const __m128 kAlong[8] = {
    _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, 0)),   _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, 0)),
    _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, 0)),  _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0)),
    _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, 0)),  _mm_castsi128_ps(_mm_setr_epi32(-1, 0, -1, 0)),
    _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, 0)), _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)),
};
#else
struct Corners {
    const ColliderIndex::Box& box;
    explicit Corners(const ColliderIndex::Box& b) : box(b) {}
};

bool Meet(const Corners& a, const Corners& b) {
    return ColliderTree::Overlaps(a.box, b.box);
}

// The axes whose changes add up towards a margin's reach, as factors.
constexpr float kAlong[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
#endif

}  // namespace

// In the pass over the pairs, for most of them.
[[gnu::always_inline]] inline bool TriggerContact::Holds(const Pair& p,
                                                         const ColliderIndex::Bounds& a,
                                                         const ColliderIndex::Bounds& b) {
    // The same shapes, only moved: each test's answer depends on the offset
    // between their centres alone.
    if (!p.known || a.shaped != p.shapedA || b.shaped != p.shapedB) return false;
#if defined(__SSE2__)
    // The slack on the three axes and the reach are read as one.
    static_assert(offsetof(Pair, reach) == offsetof(Pair, slack) + 3 * sizeof(float));
    static_assert(offsetof(Pair, slack) == offsetof(Pair, offset) + 3 * sizeof(float));
    const Corners ba(a.box), bb(b.box);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 ca = _mm_add_ps(ba.lo, ba.hi), cb = _mm_add_ps(bb.lo, bb.hi);
    const __m128 change =
        _mm_andnot_ps(sign, _mm_sub_ps(_mm_sub_ps(cb, ca), _mm_loadu_ps(p.offset)));
    // The half sizes' share was taken off the margin when it was kept.
    __m128 largest = _mm_and_ps(kXyz, _mm_max_ps(_mm_andnot_ps(sign, ca), _mm_andnot_ps(sign, cb)));
    largest = _mm_max_ps(largest, _mm_shuffle_ps(largest, largest, _MM_SHUFFLE(2, 3, 0, 1)));
    largest = _mm_max_ps(largest, _mm_shuffle_ps(largest, largest, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128 rounding = _mm_mul_ps(largest, _mm_set1_ps(kRounding));
    // The sum of the changes along the axes the reach covers, in every lane.
    __m128 sum = _mm_and_ps(change, kAlong[p.along]);
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(2, 3, 0, 1)));
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(1, 0, 3, 2)));
    // Each axis's change against its slack, the sum against the reach.
    const __m128 need = _mm_or_ps(_mm_and_ps(kXyz, change), _mm_andnot_ps(kXyz, sum));
    return _mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(need, rounding), _mm_loadu_ps(p.slack))) == 0xf;
#else
    const Vector3 ca = TwiceCentre(a.box), cb = TwiceCentre(b.box);
    const Vector3 offset = cb - ca;
    // The half sizes' share was taken off the margin when it was kept.
    const float rounding = std::max(Largest(ca), Largest(cb)) * kRounding;
    const float dx = std::abs(offset.x - p.offset[0]);
    const float dy = std::abs(offset.y - p.offset[1]);
    const float dz = std::abs(offset.z - p.offset[2]);
    const float* along = kAlong[p.along];
    const float sum = dx * along[0] + dy * along[1] + dz * along[2];
    return (dx + rounding < p.slack[0]) & (dy + rounding < p.slack[1]) &
           (dz + rounding < p.slack[2]) & (sum + rounding < p.reach);
#endif
}

void TriggerContact::Remember(Pair& p, const ColliderIndex::Bounds& a,
                              const ColliderIndex::Bounds& b, const ShapeOverlap::Margin& margin) {
    const Vector3 ca = TwiceCentre(a.box), cb = TwiceCentre(b.box);
    const Vector3 offset = cb - ca;
    // All doubled, like the offsets. What rounding may take now, and the
    // half sizes' share of what it may take when the answer is reused.
    const float size = std::max(Largest(a.box.hi - a.box.lo), Largest(b.box.hi - b.box.lo));
    const float centre = std::max(Largest(ca), Largest(cb));
    const float rounding = (centre + 2 * size) * kRounding + 4 * kLeastRounding;
    for (int i = 0; i < 3; ++i) {
        p.offset[i] = offset[i];
        p.slack[i] = 2 * margin.slack[i] - rounding;
    }
    p.reach = 2 * margin.reach - rounding;
    p.along = static_cast<uint8_t>(margin.along & 7u);
    p.shapedA = a.shaped;
    p.shapedB = b.shaped;
    p.known = true;
}

bool TriggerContact::Overlap(const ColliderIndex::Slot& a, const ColliderIndex::Slot& b,
                             ShapeOverlap::Margin& margin) {
    const ShapeOverlap::Shape sa{a.kind, &a.pose, a.dims};
    const ShapeOverlap::Shape sb{b.kind, &b.pose, b.dims};
    bool decided = false;
    const bool touching = ShapeOverlap::Test(sa, sb, decided, &margin);
    if (decided) return touching;
    margin = {};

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

void TriggerContact::Keep(const ColliderIndex& index, uint32_t i, uint32_t j) {
    const ColliderIndex::Bounds& bi = index.BoundsOf(i);
    const ColliderIndex::Bounds& bj = index.BoundsOf(j);
    if (!(bi.trigger || bj.trigger)) return;
    const ColliderIndex::Slot& si = index[i];
    const ColliderIndex::Slot& sj = index[j];
    if (si.owner == sj.owner) return;
    const bool iFirst = bi.serial < bj.serial;
    const uint64_t first = iFirst ? bi.serial : bj.serial;
    const uint64_t second = iFirst ? bj.serial : bi.serial;
    if (table_.Find(first, second) != PairTable::kAbsent) return;
    table_.Insert(first, second, static_cast<uint32_t>(pairs_.size()));
    Collider* a = iFirst ? si.collider : sj.collider;
    Collider* b = iFirst ? sj.collider : si.collider;
    ends_.push_back({a, b});
    Pair& p = pairs_.emplace_back();
    p.first = first;
    p.second = second;
    p.slotA = iFirst ? i : j;
    p.slotB = iFirst ? j : i;
    p.touching = false;
    p.fresh = true;
    p.tested = true;
    p.known = false;
    ++a->pairCount_;
    ++b->pairCount_;
}

void TriggerContact::Forget(size_t k) {
    Pair& p = pairs_[k];
    --ends_[k].a->pairCount_;
    --ends_[k].b->pairCount_;
    if (p.touching) --touchingCount_;
    table_.Erase(p.first, p.second);
    if (k + 1 != pairs_.size()) {
        p = pairs_.back();
        ends_[k] = ends_.back();
        table_.Update(p.first, p.second, static_cast<uint32_t>(k));
    }
    pairs_.pop_back();
    ends_.pop_back();
}

void TriggerContact::FindNew(const ColliderIndex& index) {
    // New neighbours of the colliders whose fat box was renewed.
    for (const uint32_t i : index.Renewed()) {
        if (index.BoundsOf(i).serial == 0) continue;
        index.FatNeighbours(i, [&](uint32_t j) { Keep(index, i, j); });
    }
}

void TriggerContact::Find(ColliderIndex& index) {
    FindNew(index);

    exits_.clear();
    enters_.clear();
    const size_t slotCount = index.SlotCount();
    for (size_t k = 0; k < pairs_.size();) {
        // The bounds of a pair a few ahead are fetched while this one is
        // looked at: they lie anywhere in the index.
        if (k + kFetchAhead < pairs_.size()) {
            const Pair& ahead = pairs_[k + kFetchAhead];
            if (ahead.slotA < slotCount) __builtin_prefetch(&index.BoundsOf(ahead.slotA));
            if (ahead.slotB < slotCount) __builtin_prefetch(&index.BoundsOf(ahead.slotB));
        }
        // A pair whose shapes were tested last time likely is again: its
        // poses are fetched too, a little later.
        if (k + kFetchAhead / 2 < pairs_.size()) {
            const Pair& ahead = pairs_[k + kFetchAhead / 2];
            if (ahead.tested) {
                if (ahead.slotA < slotCount) FetchShape(index[ahead.slotA]);
                if (ahead.slotB < slotCount) FetchShape(index[ahead.slotB]);
            }
        }
        Pair& p = pairs_[k];
        // A collider keeps its slot until the tree is rebuilt or it jumps.
        if (p.slotA >= slotCount || index.BoundsOf(p.slotA).serial != p.first)
            p.slotA = static_cast<uint32_t>(ends_[k].a->slot_);
        if (p.slotB >= slotCount || index.BoundsOf(p.slotB).serial != p.second)
            p.slotB = static_cast<uint32_t>(ends_[k].b->slot_);
        const ColliderIndex::Bounds& a = index.BoundsOf(p.slotA);
        const ColliderIndex::Bounds& b = index.BoundsOf(p.slotB);
        if (!Meet(Corners(a.fat), Corners(b.fat)) || !(a.trigger || b.trigger)) {
            if (p.touching)
                exits_.push_back(
                    {p.first, p.second, Ref<Collider>(ends_[k].a), Ref<Collider>(ends_[k].b)});
            Forget(k);
            continue;
        }
        bool touching = p.touching;
        p.tested = false;
        if (!Meet(Corners(a.box), Corners(b.box))) {
            touching = false;
            p.known = false;
        } else if (p.fresh || ((index.Moved(a) || index.Moved(b)) && !Holds(p, a, b))) {
            ShapeOverlap::Margin margin;
            touching = Overlap(index[p.slotA], index[p.slotB], margin);
            Remember(p, a, b, margin);
            p.tested = true;
        }
        p.fresh = false;
        if (touching != p.touching) {
            p.touching = touching;
            if (touching) {
                ++touchingCount_;
                enters_.push_back(
                    {p.first, p.second, Ref<Collider>(ends_[k].a), Ref<Collider>(ends_[k].b)});
            } else {
                --touchingCount_;
                exits_.push_back(
                    {p.first, p.second, Ref<Collider>(ends_[k].a), Ref<Collider>(ends_[k].b)});
            }
        }
        ++k;
    }
    index.EndStep();
    // Exits first: leaving one zone and entering the next in the same step
    // ends in the state of the zone entered.
    std::sort(exits_.begin(), exits_.end());
    std::sort(enters_.begin(), enters_.end());
}

void TriggerContact::Drop(Collider& c) {
    if (c.pairCount_ == 0) return;
    for (size_t k = 0; k < pairs_.size() && c.pairCount_ > 0;) {
        if (ends_[k].a == &c || ends_[k].b == &c)
            Forget(k);
        else
            ++k;
    }
}

void TriggerContact::Clear() {
    for (const Ends& e : ends_) {
        e.a->pairCount_ = 0;
        e.b->pairCount_ = 0;
    }
    pairs_.clear();
    ends_.clear();
    table_.Clear();
    touchingCount_ = 0;
    exits_.clear();
    enters_.clear();
    targets_.clear();
}

void TriggerContact::Deliver() {
    auto deliver = [this](const Event& e, bool enter) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        // A collider that an earlier callback took out of the world has
        // dropped its pairs.
        if (!a || !b || a->index_ < 0 || b->index_ < 0) return;
        DeliverTo(*a, *b, enter);
        // The pair is delivered to both sides even if the first side's
        // callback switched a collider off, as long as both still exist.
        a = e.a.Get();
        b = e.b.Get();
        if (a && b) DeliverTo(*b, *a, enter);
    };
    for (const Event& e : exits_) deliver(e, false);
    for (const Event& e : enters_) deliver(e, true);
    exits_.clear();
    enters_.clear();
}

void TriggerContact::DeliverTo(Collider& self, Collider& other, bool enter) {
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

}  // namespace engine
