// A bounding volume hierarchy over axis-aligned boxes, kept in flat arrays,
// for the physics world's own queries: which colliders overlap one another
// (trigger contact) and which one a ray meets first (ray casts). Items are
// the numbers 0..n-1 of a box array owned by the caller; the tree keeps a copy
// of the boxes in its own leaf order, so that a walk reads them in sequence.
//
// The tree is built once for a set of items and refitted when their boxes
// move: a refit keeps the shape of the tree and only widens or narrows node
// boxes, which is cheap but lets the tree grow loose as items drift apart.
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Math.h"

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
    // Makes room for builds of up to `items` items, so that they allocate
    // nothing.
    void Reserve(uint32_t items);
    // Drops an item from the queries until the next build.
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
    // An inner node has count == 0: its first child follows it directly and
    // `start` is the index of its second child. A leaf holds `count` items
    // from position `start` of order_ and boxes_.
    struct Node {
        Vector3 lo;
        uint32_t start;
        Vector3 hi;
        uint32_t count;
    };
    static_assert(sizeof(Node) == 32 && offsetof(Node, hi) == 16, "a node is two 16-byte rows");
    static_assert(sizeof(Box) == 24 && offsetof(Box, hi) == 12);
    // Overlaps(box, ·) against nodes and leaf boxes. With SSE each test is
    // one comparison of the three lower and one of the three upper bounds:
    // the same comparisons, made side by side, so the answers are the same.
    class BoxTest {
    public:
        explicit BoxTest(const Box& box);
        bool HitsNode(const Node& node) const;
        bool HitsBox(const Box& other) const;

    private:
#if defined(__SSE2__)
        // A node's or box's fourth lane holds other data; it is cleared, so
        // that it compares as 0 <= 0.
        static __m128 Xyz(__m128 v) {
            return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
        }
        static bool Hits(__m128 lo, __m128 hi, __m128 otherLo, __m128 otherHi) {
            return _mm_movemask_ps(
                       _mm_and_ps(_mm_cmple_ps(lo, otherHi), _mm_cmple_ps(otherLo, hi))) == 0xf;
        }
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

    // Splits a task's range into two, or returns false for a leaf.
    bool Split(const Task& task, Task& first, Task& second);
    void Describe(Task& task, uint32_t begin, uint32_t end) const;
    static float Area(const Vector3& lo, const Vector3& hi);

    std::vector<Node> nodes_;
    std::vector<uint32_t> order_;     // item at each leaf position
    std::vector<Box> boxes_;          // box at each leaf position
    std::vector<uint32_t> position_;  // leaf position of each item
    std::vector<uint32_t> parent_;    // of each node; kNone for the root
    std::vector<uint32_t> leafOf_;    // the leaf node at each leaf position
    float area_ = 0;                  // summed area of the inner nodes now
    std::vector<Item> items_;         // during a build
    std::vector<Task> tasks_;
    struct NodePair {
        uint32_t a, b;  // equal for "pairs within this node"
    };
    std::vector<NodePair> pairStack_;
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

inline bool ColliderTree::BoxTest::HitsNode(const Node& node) const {
    return Hits(lo_, hi_, Xyz(_mm_loadu_ps(&node.lo.x)), Xyz(_mm_loadu_ps(&node.hi.x)));
}

inline bool ColliderTree::BoxTest::HitsBox(const Box& other) const {
    // The upper bounds are read from the 16 bytes that end with the box,
    // [lo.z, hi.x, hi.y, hi.z], and turned to [hi.x, hi.y, hi.z, lo.z].
    const __m128 tail = _mm_loadu_ps(&other.lo.z);
    return Hits(lo_, hi_, Xyz(_mm_loadu_ps(&other.lo.x)),
                Xyz(_mm_shuffle_ps(tail, tail, _MM_SHUFFLE(0, 3, 2, 1))));
}
#else
inline ColliderTree::BoxTest::BoxTest(const Box& box) : box_(box) {}

inline bool ColliderTree::BoxTest::HitsNode(const Node& node) const {
    return Overlaps(box_, Box{node.lo, node.hi});
}

inline bool ColliderTree::BoxTest::HitsBox(const Box& other) const {
    return Overlaps(box_, other);
}
#endif

template <class Visit>
void ColliderTree::Overlapping(const Box& box, Visit&& visit) const {
    if (nodes_.empty()) return;
    const Node* const nodes = nodes_.data();
    const BoxTest test(box);
    if (!test.HitsNode(nodes[0])) return;
    // An inner node tests both its children at once and goes on with the
    // first one met (keeping the second for later when both are): one
    // branch per inner node whose outcome is hard to predict, instead of one
    // per child. Leaves are visited in the same order as a walk that tests
    // each node on its own.
    uint32_t stack[kStackSize];
    int top = 0;
    uint32_t index = 0;
    for (;;) {
        const Node& node = nodes[index];
        if (node.count == 0) {
            const uint32_t first = index + 1, second = node.start;
            const bool hitFirst = test.HitsNode(nodes[first]);
            const bool hitSecond = test.HitsNode(nodes[second]);
            stack[top] = second;
            top += static_cast<int>(hitFirst & hitSecond);
            index = hitFirst ? first : second;
            if (hitFirst | hitSecond) continue;
        } else {
            for (uint32_t k = node.start; k < node.start + node.count; ++k)
                if (test.HitsBox(boxes_[k])) visit(order_[k]);
        }
        if (top == 0) return;
        index = stack[--top];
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
            if (a.count > 0) {
                const uint32_t end = a.start + a.count;
                for (uint32_t i = a.start; i + 1 < end; ++i)
                    for (uint32_t j = i + 1; j < end; ++j)
                        if (Overlaps(boxes_[i], boxes_[j])) visit(order_[i], order_[j]);
                continue;
            }
            const uint32_t first = p.a + 1, second = a.start;
            pairStack_.push_back({first, first});
            pairStack_.push_back({second, second});
            if (Overlaps(box(first), box(second))) pairStack_.push_back({first, second});
            continue;
        }
        // Two different nodes whose boxes overlap.
        if (a.count > 0 && b.count > 0) {
            for (uint32_t i = a.start; i < a.start + a.count; ++i)
                for (uint32_t j = b.start; j < b.start + b.count; ++j)
                    if (Overlaps(boxes_[i], boxes_[j])) visit(order_[i], order_[j]);
            continue;
        }
        // Open the inner node with the larger box.
        const bool openA = b.count > 0 || (a.count == 0 && Area(a.lo, a.hi) >= Area(b.lo, b.hi));
        const uint32_t open = openA ? p.a : p.b, keep = openA ? p.b : p.a;
        const Box kept = box(keep);
        for (const uint32_t child : {open + 1, nodes_[open].start})
            if (Overlaps(box(child), kept)) pairStack_.push_back({child, keep});
    }
}

template <class Visit>
void ColliderTree::Raycast(const Vector3& origin, const Vector3& invDirection, float maxT,
                           Visit&& visit) const {
    if (nodes_.empty()) return;
    struct Pending {
        uint32_t node;
        float entry;
    };
    Pending stack[kStackSize];
    int top = 0;
    float entry;
    if (!RayEntry(Box{nodes_[0].lo, nodes_[0].hi}, origin, invDirection, maxT, entry)) return;
    uint32_t index = 0;
    for (;;) {
        const Node& node = nodes_[index];
        if (node.count > 0) {
            for (uint32_t k = node.start; k < node.start + node.count; ++k)
                if (RayEntry(boxes_[k], origin, invDirection, maxT, entry))
                    maxT = visit(order_[k], maxT);
        } else {
            // Both children: go on with the nearer one, keep the other for
            // later unless the ray misses it.
            const uint32_t first = index + 1, second = node.start;
            float e1, e2;
            const bool hit1 =
                RayEntry(Box{nodes_[first].lo, nodes_[first].hi}, origin, invDirection, maxT, e1);
            const bool hit2 =
                RayEntry(Box{nodes_[second].lo, nodes_[second].hi}, origin, invDirection, maxT, e2);
            if (hit1 && hit2) {
                if (e2 < e1) {
                    stack[top++] = {first, e1};
                    index = second;
                } else {
                    stack[top++] = {second, e2};
                    index = first;
                }
                continue;
            }
            if (hit1 || hit2) {
                index = hit1 ? first : second;
                continue;
            }
        }
        // Next pending node that is not beyond the nearest hit so far.
        for (;;) {
            if (top == 0) return;
            const Pending p = stack[--top];
            if (p.entry <= maxT) {
                index = p.node;
                break;
            }
        }
    }
}

}  // namespace engine
