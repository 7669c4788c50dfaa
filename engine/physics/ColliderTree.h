// A bounding volume hierarchy over axis-aligned boxes, kept in flat arrays,
// for the physics world's own queries: which colliders overlap one another
// (trigger contact) and which one a ray meets first (ray casts). Items are
// the numbers 0..n-1 of a box array owned by the caller; the tree keeps a copy
// of the boxes in its own leaf order, so that a walk reads them in sequence.
//
// The tree is built once for a set of items and refitted when their boxes
// move: a refit keeps the shape of the tree and only widens or narrows node
// boxes, which is cheap but lets the tree grow loose as items drift apart.
// Items may also be added one at a time, each beside a node found on one
// walk down where it adds little to the inner nodes' area.
// Refit reports the summed area of the inner nodes so that the owner can
// compare it with the value after the last build and rebuild when the tree
// has become too loose. A removed item keeps its place with an empty box
// until the next build, and no query reports it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/BoxLanes.h"

namespace engine {

class ColliderTree {
public:
    struct Box {
        Vector3 lo, hi;
    };
    static Box EmptyBox() {
        const float inf = std::numeric_limits<float>::infinity();
        return {Vector3(inf), Vector3(-inf)};
    }
    static bool Overlaps(const Box& a, const Box& b) {
        // One branch for the caller instead of six: the outcome is hard to
        // predict during a tree walk.
        return (a.lo.x <= b.hi.x) & (b.lo.x <= a.hi.x) & (a.lo.y <= b.hi.y) & (b.lo.y <= a.hi.y) &
               (a.lo.z <= b.hi.z) & (b.lo.z <= a.hi.z);
    }

    // Builds the tree over items 0..count-1 with the given boxes. Item i's
    // box starts `stride` bytes after item i-1's, so that the boxes may sit
    // inside larger records.
    void Build(const Box* boxes, uint32_t count, size_t stride = sizeof(Box));
    // Takes the items' current boxes and recomputes the node boxes from
    // them; returns the summed area of the inner nodes.
    float Refit(const Box* boxes, size_t stride = sizeof(Box));
    // Takes the current boxes of the listed items only (items may repeat)
    // and widens or narrows the nodes above them; returns the summed area of
    // the inner nodes, as Refit does.
    float RefitItems(const Box* boxes, size_t stride, const uint32_t* items, size_t count);
    // Adds item ItemCount() with `box` as a leaf of its own, beside a node
    // found on the way down where it adds little to the area of the inner
    // nodes; the nodes above take it in. Returns false, changing nothing,
    // when the tree is too deep for another level.
    bool Insert(const Box& box);
    // Makes room for builds of up to `items` items, and for as many items in
    // all after a build of fewer, so that they allocate nothing.
    void Reserve(uint32_t items);
    // How many items Insert can add before it must allocate.
    uint32_t InsertRoom() const;
    // Drops an item from the queries until the next build; the nodes above
    // narrow to what is left.
    void Remove(uint32_t item);
    void Clear();

    uint32_t ItemCount() const { return static_cast<uint32_t>(order_.size()); }
    // Summed area of the inner nodes right after the last build.
    float BuiltArea() const { return builtArea_; }
    // Depth of the deepest leaf (1 for a single leaf); 0 when empty.
    int Depth() const;

    // The queries see the items' boxes as of the last build or refit.
    // Overlapping calls visit(item) for every item whose box overlaps `box`
    // (touching counts).
    template <class Visit>
    void Overlapping(const Box& box, Visit&& visit) const;

    // Calls visit(a, b) once for every pair of distinct items whose boxes
    // overlap, by walking the tree against itself.
    template <class Visit>
    void Pairs(Visit&& visit);

    // A ray through the items, nearest boxes first. `invDirection` is
    // 1 / direction per axis (infinite for a zero component). visit(item,
    // maxT) is called for every item whose box the ray meets within
    // [0, maxT]; it returns the new maxT (the distance of a hit it found, or
    // maxT unchanged), and boxes beyond it are skipped from then on.
    template <class Visit>
    void Raycast(const Vector3& origin, const Vector3& invDirection, float maxT,
                 Visit&& visit) const;

    // The entry distance of a ray into a box, clamped to [0, maxT]; false
    // when the ray misses it there. An empty box is always missed; a ray that
    // lies in a face plane of the box counts as meeting it.
    static bool RayEntry(const Box& box, const Vector3& origin, const Vector3& invDirection,
                         float maxT, float& entry);

private:
    // An inner node has kInner | the index of its first child in `count`
    // (a build puts that child right after it) and the index of its second
    // child in `start`. A leaf holds `count` items from position `start` of
    // order_ and boxes_. A build numbers children after their parents; an
    // insertion moves a node to the end, after its own children.
    struct Node {
        Vector3 lo;
        uint32_t start;
        Vector3 hi;
        uint32_t count;
    };
    static constexpr uint32_t kInner = 0x80000000u;
    static bool IsLeaf(const Node& node) { return (node.count & kInner) == 0; }
    static uint32_t FirstChild(const Node& node) { return node.count & ~kInner; }
    // Box queries and rays walk a second, four-wide view of the same tree: each
    // inner node that the walk enters lists its children, or in place of an
    // inner child that child's own two children, with their boxes side by
    // side (a build lists them in the order a walk of the two-wide tree
    // meets them; an insertion takes a free slot or adds a wide node of
    // two). A child's box holds all boxes below it, so skipping the boxes of
    // the children left out changes no answer, and the walk is half as deep.
    struct alignas(64) Wide {
        float lo[3][4];  // per axis, per slot
        float hi[3][4];
        // A Wide, or kLeaf | the leaf's first position; empty slots have an
        // empty box.
        uint32_t child[4];
        uint8_t count[4];  // a leaf's items; 0 for a Wide
    };
    static constexpr uint32_t kLeaf = 0x80000000u;
    // A free slot has an empty box, child 0 and count 0.
    static void FillSlot(Wide& w, uint32_t slot, const Box& box, uint32_t child, uint8_t count) {
        for (int d = 0; d < 3; ++d) {
            w.lo[d][slot] = box.lo[d];
            w.hi[d][slot] = box.hi[d];
        }
        w.child[slot] = child;
        w.count[slot] = count;
    }
    void Widen();
    // Stores a node's box, also in the slot of the four-wide view that holds
    // it.
    void SetBox(uint32_t node, const Vector3& lo, const Vector3& hi) {
        nodes_[node].lo = lo;
        nodes_[node].hi = hi;
        const uint32_t at = wideSlot_[node];
        if (at == kNone) return;
        Wide& w = wide_[at / 4];
        for (int d = 0; d < 3; ++d) {
            w.lo[d][at % 4] = lo[d];
            w.hi[d][at % 4] = hi[d];
        }
    }
    static_assert(sizeof(Box) == 24 && offsetof(Box, hi) == 12);
    // Overlaps(box, ·) against leaf boxes; with SSE one comparison of the
    // three lower and one of the three upper bounds.
    class BoxTest {
    public:
        explicit BoxTest(const Box& box);
        bool HitsBox(const Box& other) const;

    private:
#if defined(__SSE2__)
        __m128 lo_, hi_;
#else
        Box box_;
#endif
    };
    // An item while the tree is built, moved about as ranges are split.
    struct Item {
        Box box;
        Vector3 centre;
        uint32_t id;
        float area;
        int bin;  // during a split: the bin of its centre
    };
    // A range of items that becomes a node.
    struct Task {
        uint32_t parent;  // node whose second child this range becomes, or kNone
        uint32_t begin, end;
        int depth;
        Box bounds;     // of the items' boxes
        float largest;  // area of the largest item
    };
    static constexpr uint32_t kNone = 0xffffffffu;
    // Deeper ranges are split at the median, which bounds the depth (and so
    // the fixed traversal stacks) whatever the boxes look like.
    static constexpr int kSahDepth = 40;
    static constexpr int kStackSize = kSahDepth + 40;

    // Gives a leaf and the nodes above it the boxes of what they hold now.
    void FitUpwards(uint32_t leaf);
    // The node that a new inner node over it and `box` should replace.
    uint32_t Sibling(const Box& box) const;
    // Splits a task's range into two, or returns false for a leaf.
    bool Split(const Task& task, Task& first, Task& second);
    void Describe(Task& task, uint32_t begin, uint32_t end) const;
    static float Area(const Vector3& lo, const Vector3& hi);

    std::vector<Node> nodes_;
    std::vector<uint32_t> order_;     // item at each leaf position
    std::vector<Box> boxes_;          // box at each leaf position
    std::vector<uint32_t> position_;  // leaf position of each item
    std::vector<uint32_t> parent_;    // of each node; kNone for the root
    std::vector<uint8_t> height_;     // of each node: 1 for a leaf
    std::vector<uint32_t> leafOf_;    // the leaf node at each leaf position
    std::vector<Wide> wide_;          // the four-wide view; the first is the root's
    std::vector<uint32_t> wideSlot_;  // of each node: 4 * wide + slot, or kNone
    struct Widening {
        uint32_t node, wide;
    };
    std::vector<Widening> widening_;
    float area_ = 0;           // summed area of the inner nodes now
    std::vector<Item> items_;  // during a build
    std::vector<Task> tasks_;
    struct NodePair {
        uint32_t a, b;  // equal for "pairs within this node"
    };
    std::vector<NodePair> pairStack_;
    std::vector<uint32_t> walk_;  // nodes in the order a full refit needs
    float builtArea_ = 0;
};

inline bool ColliderTree::RayEntry(const Box& box, const Vector3& origin,
                                   const Vector3& invDirection, float maxT, float& entry) {
    // The near plane of each slab is the one the ray meets first; with a
    // negative direction that is the upper one. An empty box then has its
    // near planes beyond its far planes and is missed. A product of zero and
    // infinity (ray in a face plane) gives NaN, which the max/min below ignore
    // because the running value comes first.
    float tNear = 0, tFar = maxT;
    for (int i = 0; i < 3; ++i) {
        const bool negative = invDirection[i] < 0;
        const float a = ((negative ? box.hi[i] : box.lo[i]) - origin[i]) * invDirection[i];
        const float b = ((negative ? box.lo[i] : box.hi[i]) - origin[i]) * invDirection[i];
        tNear = std::max(tNear, a);
        tFar = std::min(tFar, b);
    }
    entry = tNear;
    return tNear <= tFar;
}

#if defined(__SSE2__)
inline ColliderTree::BoxTest::BoxTest(const Box& box)
    : lo_(_mm_setr_ps(box.lo.x, box.lo.y, box.lo.z, 0)),
      hi_(_mm_setr_ps(box.hi.x, box.hi.y, box.hi.z, 0)) {}

inline bool ColliderTree::BoxTest::HitsBox(const Box& other) const {
    // The upper bounds are read from the 16 bytes that end with the box,
    // [lo.z, hi.x, hi.y, hi.z], and turned to [hi.x, hi.y, hi.z, lo.z].
    const __m128 tail = _mm_loadu_ps(&other.lo.z);
    return LanesMeet(lo_, hi_, _mm_loadu_ps(&other.lo.x),
                     _mm_shuffle_ps(tail, tail, _MM_SHUFFLE(0, 3, 2, 1)));
}
#else
inline ColliderTree::BoxTest::BoxTest(const Box& box) : box_(box) {}

inline bool ColliderTree::BoxTest::HitsBox(const Box& other) const {
    return Overlaps(box_, other);
}
#endif

template <class Visit>
void ColliderTree::Overlapping(const Box& box, Visit&& visit) const {
    if (wide_.empty()) return;
    const Wide* const wide = wide_.data();
    const BoxTest test(box);
    auto leaf = [&](uint32_t start, uint32_t count) {
        for (uint32_t k = start; k < start + count; ++k)
            if (test.HitsBox(boxes_[k])) visit(order_[k]);
    };
    // The slots a wide node meets are taken in their order: leaves before
    // the first wide child at once, then that child, while the rest wait
    // (a leaf as kLeaf | 4 * wide node + slot); in a built tree that visits
    // the leaves as a walk of the two-wide tree does. A wide node leaves at
    // most three waiting.
    uint32_t stack[3 * kStackSize];
    int top = 0;
    uint32_t entry = 0;
#if defined(__SSE2__)
    const __m128 qlo[3] = {_mm_set1_ps(box.lo.x), _mm_set1_ps(box.lo.y), _mm_set1_ps(box.lo.z)};
    const __m128 qhi[3] = {_mm_set1_ps(box.hi.x), _mm_set1_ps(box.hi.y), _mm_set1_ps(box.hi.z)};
#endif
    for (;;) {
        if (entry & kLeaf) {
            const uint32_t at = entry & ~kLeaf;
            const Wide& w = wide[at / 4];
            leaf(w.child[at % 4] & ~kLeaf, w.count[at % 4]);
        } else {
            const Wide& w = wide[entry];
#if defined(__SSE2__)
            __m128 hit = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(w.lo[0]), qhi[0]),
                                    _mm_cmple_ps(qlo[0], _mm_load_ps(w.hi[0])));
            for (int d = 1; d < 3; ++d)
                hit = _mm_and_ps(hit, _mm_and_ps(_mm_cmple_ps(_mm_load_ps(w.lo[d]), qhi[d]),
                                                 _mm_cmple_ps(qlo[d], _mm_load_ps(w.hi[d]))));
            auto mask = static_cast<unsigned>(_mm_movemask_ps(hit));
#else
            unsigned mask = 0;
            for (int s = 0; s < 4; ++s)
                mask |= static_cast<unsigned>(
                            Overlaps(box, Box{Vector3(w.lo[0][s], w.lo[1][s], w.lo[2][s]),
                                              Vector3(w.hi[0][s], w.hi[1][s], w.hi[2][s])}))
                        << s;
#endif
            bool descend = false;
            while (mask != 0) {
                const int s = __builtin_ctz(mask);
                mask &= mask - 1;
                const uint32_t c = w.child[s];
                if (c & kLeaf) {
                    leaf(c & ~kLeaf, w.count[s]);
                    continue;
                }
                while (mask != 0) {
                    const int t = 31 - __builtin_clz(mask);
                    mask &= ~(1u << t);
                    stack[top++] = (w.child[t] & kLeaf) ? kLeaf | (4 * entry + t) : w.child[t];
                }
                entry = c;
                descend = true;
            }
            if (descend) continue;
        }
        if (top == 0) return;
        entry = stack[--top];
    }
}

template <class Visit>
void ColliderTree::Pairs(Visit&& visit) {
    if (nodes_.empty()) return;
    auto box = [this](uint32_t n) { return Box{nodes_[n].lo, nodes_[n].hi}; };
    pairStack_.clear();
    pairStack_.push_back({0, 0});
    while (!pairStack_.empty()) {
        const NodePair p = pairStack_.back();
        pairStack_.pop_back();
        const Node& a = nodes_[p.a];
        const Node& b = nodes_[p.b];
        if (p.a == p.b) {
            if (IsLeaf(a)) {
                const uint32_t end = a.start + a.count;
                for (uint32_t i = a.start; i + 1 < end; ++i)
                    for (uint32_t j = i + 1; j < end; ++j)
                        if (Overlaps(boxes_[i], boxes_[j])) visit(order_[i], order_[j]);
                continue;
            }
            const uint32_t first = FirstChild(a), second = a.start;
            pairStack_.push_back({first, first});
            pairStack_.push_back({second, second});
            if (Overlaps(box(first), box(second))) pairStack_.push_back({first, second});
            continue;
        }
        // Two different nodes whose boxes overlap.
        if (IsLeaf(a) && IsLeaf(b)) {
            for (uint32_t i = a.start; i < a.start + a.count; ++i)
                for (uint32_t j = b.start; j < b.start + b.count; ++j)
                    if (Overlaps(boxes_[i], boxes_[j])) visit(order_[i], order_[j]);
            continue;
        }
        // Open the inner node with the larger box.
        const bool openA = IsLeaf(b) || (!IsLeaf(a) && Area(a.lo, a.hi) >= Area(b.lo, b.hi));
        const uint32_t open = openA ? p.a : p.b, keep = openA ? p.b : p.a;
        const Box kept = box(keep);
        for (const uint32_t child : {FirstChild(nodes_[open]), nodes_[open].start})
            if (Overlaps(box(child), kept)) pairStack_.push_back({child, keep});
    }
}

template <class Visit>
void ColliderTree::Raycast(const Vector3& origin, const Vector3& invDirection, float maxT,
                           Visit&& visit) const {
    if (wide_.empty()) return;
    // Walks the four-wide view: the slots of a wide node the ray meets are
    // taken nearest first, and one beyond the nearest hit so far is
    // skipped. Each slot's entry is worked out as RayEntry works it out.
    struct Pending {
        uint32_t entry;  // a wide node, or kLeaf | 4 * wide node + slot
        float t;         // where the ray enters its box
    };
    Pending stack[3 * kStackSize + 4];
    int top = 0;
#if defined(__SSE2__)
    __m128 o[3], inv[3];
    bool negative[3];
    for (int d = 0; d < 3; ++d) {
        o[d] = _mm_set1_ps(origin[d]);
        inv[d] = _mm_set1_ps(invDirection[d]);
        negative[d] = invDirection[d] < 0;
    }
#endif
    uint32_t at = 0;
    for (;;) {
        const Wide& w = wide_[at];
        alignas(16) float entries[4];
        unsigned mask = 0;
#if defined(__SSE2__)
        __m128 tNear = _mm_setzero_ps(), tFar = _mm_set1_ps(maxT);
        for (int d = 0; d < 3; ++d) {
            const __m128 lo = _mm_load_ps(w.lo[d]), hi = _mm_load_ps(w.hi[d]);
            const __m128 a = _mm_mul_ps(_mm_sub_ps(negative[d] ? hi : lo, o[d]), inv[d]);
            const __m128 b = _mm_mul_ps(_mm_sub_ps(negative[d] ? lo : hi, o[d]), inv[d]);
            // A NaN (ray in a face plane) keeps the running value, as in
            // RayEntry: these keep their second operand on a NaN.
            tNear = _mm_max_ps(a, tNear);
            tFar = _mm_min_ps(b, tFar);
        }
        _mm_store_ps(entries, tNear);
        mask = static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(tNear, tFar)));
#else
        for (int k = 0; k < 4; ++k) {
            const Box box{Vector3(w.lo[0][k], w.lo[1][k], w.lo[2][k]),
                          Vector3(w.hi[0][k], w.hi[1][k], w.hi[2][k])};
            if (RayEntry(box, origin, invDirection, maxT, entries[k])) mask |= 1u << k;
        }
#endif
        // The slots met, farthest first onto the stack.
        int order[4], hits = 0;
        for (; mask != 0; mask &= mask - 1) {
            const int k = __builtin_ctz(mask);
            int i = hits++;
            for (; i > 0 && entries[order[i - 1]] < entries[k]; --i) order[i] = order[i - 1];
            order[i] = k;
        }
        for (int i = 0; i < hits; ++i) {
            const int k = order[i];
            const uint32_t c = w.child[k];
            stack[top++] = {(c & kLeaf) ? kLeaf | (4 * at + static_cast<uint32_t>(k)) : c,
                            entries[k]};
        }
        // The nearest waiting slot not beyond the nearest hit so far: a
        // leaf's items are tried at once, a wide node is walked next.
        for (;;) {
            if (top == 0) return;
            const Pending p = stack[--top];
            if (p.t > maxT) continue;
            if (!(p.entry & kLeaf)) {
                at = p.entry;
                break;
            }
            const uint32_t slot = p.entry & ~kLeaf;
            const Wide& holder = wide_[slot / 4];
            const uint32_t start = holder.child[slot % 4] & ~kLeaf;
            float entry;
            for (uint32_t k = start; k < start + holder.count[slot % 4]; ++k)
                if (RayEntry(boxes_[k], origin, invDirection, maxT, entry))
                    maxT = visit(order_[k], maxT);
        }
    }
}

}  // namespace engine
