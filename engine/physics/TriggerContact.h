// Trigger contact: which pairs of colliders of different objects, with a
// trigger among them, touch after a step, and the enter and exit events that
// follow from the previous step's set. Boxes that overlap are tested for
// exact shape overlap. Exits, then enters, each in order of the pair's
// collider serials, are delivered to every component of both objects.
// Events are collected before any is delivered, so callbacks may disable or
// destroy colliders; a collider that left the world dropped its pairs without
// an exit.
//
// The pairs whose fat boxes overlap are kept from step to step, each with
// whether it touched. A step looks for new pairs only around the colliders
// whose fat box was renewed, drops the pairs whose fat boxes parted, and
// tests shapes only for pairs whose boxes overlap and of which a collider
// moved: a touching pair has overlapping boxes, and so overlapping fat boxes,
// and whichever of the two got its fat box last found the other. A pair also
// keeps how far its last test's answer was from changing; while neither
// collider turned or changed shape and the offset between them changed by
// less than that, the answer stands without a test.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/physics/ColliderIndex.h"
#include "engine/physics/PairTable.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

class Collider;
class Component;

class TriggerContact {
public:
    // Finds the touching pairs among the index's colliders and the events
    // since the last call.
    void Find(ColliderIndex& index);
    // Delivers the events found by the last Find.
    void Deliver();
    // The collider's pairs end, without an exit.
    void Drop(Collider& collider);
    void Clear();
    size_t TouchingPairCount() const { return touchingCount_; }
    // Pairs kept (touching or only near), for tests of the upkeep.
    size_t KeptPairCount() const { return pairs_.size(); }

private:
    // What the pass over the pairs reads of a pair, one cache line each;
    // the colliders themselves are in ends_, at the same place.
    struct alignas(64) Pair {
        uint64_t first, second;  // collider serials, first < second
        uint32_t slotA, slotB;   // their index slots when last seen
        // As of the last shape test: the offset of b's box centre from a's,
        // the margin of its answer (less what rounding may take), and the
        // colliders' placing counts.
        float offset[3];
        float slack[3];
        float reach;
        uint16_t shapedA, shapedB;
        uint8_t along;
        bool touching;
        bool fresh;   // not yet tested
        bool tested;  // its shapes were tested at its last visit
        bool known;   // the margin is that of the present answer
    };
    static_assert(sizeof(Pair) == 64);
    struct Ends {
        Collider* a;  // the collider of `first`
        Collider* b;
    };
    struct Event {
        uint64_t first, second;
        Ref<Collider> a, b;
        bool operator<(const Event& o) const {
            return first != o.first ? first < o.first : second < o.second;
        }
    };

    void FindNew(const ColliderIndex& index);
    void Keep(const ColliderIndex& index, uint32_t i, uint32_t j);
    void Forget(size_t k);
    static bool Overlap(const ColliderIndex::Slot& a, const ColliderIndex::Slot& b,
                        ShapeOverlap::Margin& margin);
    // Shape tests of a pair, or the answer of its last one where that stands.
    static bool Holds(const Pair& p, const ColliderIndex::Bounds& a,
                      const ColliderIndex::Bounds& b);
    static void Remember(Pair& p, const ColliderIndex::Bounds& a, const ColliderIndex::Bounds& b,
                         const ShapeOverlap::Margin& margin);
    void DeliverTo(Collider& self, Collider& other, bool enter);

    std::vector<Pair> pairs_;
    std::vector<Ends> ends_;
    PairTable table_;
    size_t touchingCount_ = 0;
    std::vector<Event> exits_, enters_;
    std::vector<Ref<Component>> targets_;
};

}  // namespace engine
