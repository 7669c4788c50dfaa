// Trigger contact: which pairs of colliders of different objects, with a
// trigger among them, touch after a step, and the enter and exit events that
// follow from the previous step's set. Boxes that overlap are tested for
// exact shape overlap. Exits, then enters, each in order of the pair's
// collider serials, are delivered to every component of both objects.
// Events are collected before any is delivered, so callbacks may disable or
// destroy colliders; a collider that left the world dropped its pairs without
// an exit.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/physics/ColliderIndex.h"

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
    void Drop(uint64_t serial);
    void Clear();
    size_t TouchingPairCount() const { return touching_.size(); }

    struct Pair {
        uint64_t first, second;  // collider serials, first < second
        Collider* a;
        Collider* b;
        bool operator<(const Pair& o) const {
            return first != o.first ? first < o.first : second < o.second;
        }
        bool operator==(const Pair& o) const { return first == o.first && second == o.second; }
    };

private:
    struct Event {
        Ref<Collider> a, b;
        bool enter;
    };

    void Test(const ColliderIndex::Slot& a, const ColliderIndex::Slot& b);
    static bool Overlap(const ColliderIndex::Slot& a, const ColliderIndex::Slot& b);
    void DeliverTo(Collider& self, Collider& other, bool enter);

    std::vector<Pair> touching_, current_, scratch_;
    std::vector<Event> events_, enters_;
    std::vector<Ref<Component>> targets_;
};

}  // namespace engine
