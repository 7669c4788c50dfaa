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

void TriggerContact::Test(const ColliderIndex::Slot& a, const ColliderIndex::Slot& b) {
    if (a.owner == b.owner || !Overlap(a, b)) return;
    if (a.serial < b.serial)
        current_.push_back({a.serial, b.serial, a.collider, b.collider});
    else
        current_.push_back({b.serial, a.serial, b.collider, a.collider});
}

void TriggerContact::Find(ColliderIndex& index) {
    current_.clear();
    index.TriggerCandidates([&](uint32_t i, uint32_t j) { Test(index[i], index[j]); });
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

void TriggerContact::Drop(uint64_t serial) {
    std::erase_if(touching_,
                  [serial](const Pair& p) { return p.first == serial || p.second == serial; });
}

void TriggerContact::Clear() {
    touching_.clear();
    current_.clear();
    scratch_.clear();
    events_.clear();
    enters_.clear();
    targets_.clear();
}

void TriggerContact::Deliver() {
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
