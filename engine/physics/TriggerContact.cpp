#include "engine/physics/TriggerContact.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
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

}  // namespace

bool TriggerContact::Overlap(const ColliderIndex::Slot& a, const ColliderIndex::Slot& b) {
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
    pairs_.push_back({first, second, a, b, iFirst ? i : j, iFirst ? j : i, false, true});
    ++a->pairCount_;
    ++b->pairCount_;
}

void TriggerContact::Forget(size_t k) {
    Pair& p = pairs_[k];
    --p.a->pairCount_;
    --p.b->pairCount_;
    if (p.touching) --touchingCount_;
    table_.Erase(p.first, p.second);
    if (k + 1 != pairs_.size()) {
        p = pairs_.back();
        table_.Update(p.first, p.second, static_cast<uint32_t>(k));
    }
    pairs_.pop_back();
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
        // Most kept pairs have a collider that moves, so their shapes are
        // tested: their poses are fetched too, a little later.
        if (k + kFetchAhead / 2 < pairs_.size()) {
            const Pair& ahead = pairs_[k + kFetchAhead / 2];
            if (ahead.slotA < slotCount) FetchShape(index[ahead.slotA]);
            if (ahead.slotB < slotCount) FetchShape(index[ahead.slotB]);
        }
        Pair& p = pairs_[k];
        // A collider keeps its slot until the tree is rebuilt or it jumps.
        if (p.slotA >= slotCount || index.BoundsOf(p.slotA).serial != p.first)
            p.slotA = static_cast<uint32_t>(p.a->slot_);
        if (p.slotB >= slotCount || index.BoundsOf(p.slotB).serial != p.second)
            p.slotB = static_cast<uint32_t>(p.b->slot_);
        const ColliderIndex::Bounds& a = index.BoundsOf(p.slotA);
        const ColliderIndex::Bounds& b = index.BoundsOf(p.slotB);
        if (!ColliderTree::Overlaps(a.fat, b.fat) || !(a.trigger || b.trigger)) {
            if (p.touching)
                exits_.push_back({p.first, p.second, Ref<Collider>(p.a), Ref<Collider>(p.b)});
            Forget(k);
            continue;
        }
        bool touching = p.touching;
        if (!ColliderTree::Overlaps(a.box, b.box))
            touching = false;
        else if (p.fresh || index.Moved(a) || index.Moved(b))
            touching = Overlap(index[p.slotA], index[p.slotB]);
        p.fresh = false;
        if (touching != p.touching) {
            p.touching = touching;
            if (touching) {
                ++touchingCount_;
                enters_.push_back({p.first, p.second, Ref<Collider>(p.a), Ref<Collider>(p.b)});
            } else {
                --touchingCount_;
                exits_.push_back({p.first, p.second, Ref<Collider>(p.a), Ref<Collider>(p.b)});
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
        if (pairs_[k].a == &c || pairs_[k].b == &c)
            Forget(k);
        else
            ++k;
    }
}

void TriggerContact::Clear() {
    for (const Pair& p : pairs_) {
        p.a->pairCount_ = 0;
        p.b->pairCount_ = 0;
    }
    pairs_.clear();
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
