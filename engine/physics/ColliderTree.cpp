#include "engine/physics/ColliderTree.h"

namespace engine {

namespace {

// Ranges this small are always leaves; up to kMaxLeaf items stay in one leaf
// when no split pays for itself.
constexpr uint32_t kLeafSize = 2;
constexpr uint32_t kMaxLeaf = 8;
constexpr int kBins = 12;
// An item whose box has at least this share of its node's area would widen
// whichever side it lands on; it gets a leaf of its own instead.
constexpr float kBigShare = 0.25f;

inline void Grow(ColliderTree::Box& b, const Vector3& lo, const Vector3& hi) {
    b.lo.x = std::min(b.lo.x, lo.x);
    b.lo.y = std::min(b.lo.y, lo.y);
    b.lo.z = std::min(b.lo.z, lo.z);
    b.hi.x = std::max(b.hi.x, hi.x);
    b.hi.y = std::max(b.hi.y, hi.y);
    b.hi.z = std::max(b.hi.z, hi.z);
}

const ColliderTree::Box& At(const ColliderTree::Box* boxes, size_t stride, uint32_t i) {
    return *reinterpret_cast<const ColliderTree::Box*>(reinterpret_cast<const char*>(boxes) +
                                                       stride * i);
}

bool SameBox(const ColliderTree::Box& a, const ColliderTree::Box& b) {
    return a.lo == b.lo && a.hi == b.hi;
}

}  // namespace

float ColliderTree::Area(const Vector3& lo, const Vector3& hi) {
    const Vector3 d = hi - lo;
    if (!(d.x >= 0 && d.y >= 0 && d.z >= 0)) return 0;
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

void ColliderTree::Clear() {
    nodes_.clear();
    order_.clear();
    boxes_.clear();
    position_.clear();
    parent_.clear();
    height_.clear();
    leafOf_.clear();
    wide_.clear();
    wideSlot_.clear();
    builtArea_ = 0;
    area_ = 0;
}

void ColliderTree::Reserve(uint32_t items) {
    const size_t n = items;
    nodes_.reserve(2 * n);
    parent_.reserve(2 * n);
    height_.reserve(2 * n);
    walk_.reserve(2 * n);
    order_.reserve(n);
    boxes_.reserve(n);
    position_.reserve(n);
    leafOf_.reserve(n);
    wide_.reserve(n);
    wideSlot_.reserve(2 * n);
    items_.reserve(n);
    tasks_.reserve(2 * kStackSize);
}

uint32_t ColliderTree::InsertRoom() const {
    // An insertion adds two nodes, one wide node and one leaf position.
    auto room = [](const auto& v, size_t each) {
        return static_cast<uint32_t>((v.capacity() - v.size()) / each);
    };
    return std::min({room(nodes_, 2), room(parent_, 2), room(height_, 2), room(wideSlot_, 2),
                     room(walk_, 2), room(wide_, 1), room(order_, 1), room(boxes_, 1),
                     room(position_, 1), room(leafOf_, 1)});
}

bool ColliderTree::Insert(const Box& box) {
    // The new inner node puts the nodes below it one level deeper; the
    // walks' fixed stacks bound the depth.
    if (!nodes_.empty() && height_[0] + 1 >= kStackSize) return false;
    const auto item = static_cast<uint32_t>(order_.size());
    order_.push_back(item);
    boxes_.push_back(box);
    position_.push_back(item);
    if (nodes_.empty()) {
        nodes_.push_back({box.lo, item, box.hi, 1});
        parent_.assign(1, kNone);
        height_.assign(1, 1);
        leafOf_.assign(1, 0);
        area_ = builtArea_ = 0;
        Widen();
        return true;
    }
    const uint32_t sibling = Sibling(box);
    // The sibling's place becomes the new inner node, so that its parent
    // and its slot in the four-wide view stay; the sibling itself and the
    // new leaf are its children, at the end.
    const Node old = nodes_[sibling];
    const auto moved = static_cast<uint32_t>(nodes_.size());
    const uint32_t added = moved + 1;
    nodes_.push_back(old);
    nodes_.push_back({box.lo, item, box.hi, 1});
    parent_.push_back(sibling);
    parent_.push_back(sibling);
    height_.push_back(height_[sibling]);
    height_.push_back(1);
    if (IsLeaf(old)) {
        for (uint32_t k = old.start; k < old.start + old.count; ++k) leafOf_[k] = moved;
    } else {
        parent_[FirstChild(old)] = moved;
        parent_[old.start] = moved;
    }
    leafOf_.push_back(added);
    nodes_[sibling].count = kInner | moved;
    nodes_[sibling].start = added;
    // In the four-wide view the new leaf takes a free slot beside the
    // sibling's, where there is one: the new node is then one of those
    // left out of the view, like the inner nodes whose children a build
    // puts in their parent's slots. Otherwise the sibling's slot leads to a
    // new wide node of the two children.
    const uint32_t at = wideSlot_[sibling];
    Wide& holder = wide_[at / 4];
    int free = -1;
    for (int k = 3; k >= 0; --k)
        if (holder.child[k] == 0 && holder.count[k] == 0) free = k;
    if (free >= 0) {
        FillSlot(holder, static_cast<uint32_t>(free), box, kLeaf | item, 1);
        wideSlot_[sibling] = kNone;
        wideSlot_.push_back(at);
        wideSlot_.push_back(at / 4 * 4 + static_cast<uint32_t>(free));
    } else {
        const uint32_t shown = holder.child[at % 4];
        const uint8_t shownCount = holder.count[at % 4];
        const auto wide = static_cast<uint32_t>(wide_.size());
        Wide& w = wide_.emplace_back();
        FillSlot(w, 0, {old.lo, old.hi}, shown, shownCount);
        FillSlot(w, 1, box, kLeaf | item, 1);
        FillSlot(w, 2, EmptyBox(), 0, 0);
        FillSlot(w, 3, EmptyBox(), 0, 0);
        wideSlot_.push_back(4 * wide);
        wideSlot_.push_back(4 * wide + 1);
        wide_[at / 4].child[at % 4] = wide;
        wide_[at / 4].count[at % 4] = 0;
    }
    // The new node holds both boxes; the nodes above widen to hold the new
    // one, up to one that already does.
    const Box joined{glm::min(old.lo, box.lo), glm::max(old.hi, box.hi)};
    area_ += Area(joined.lo, joined.hi);
    SetBox(sibling, joined.lo, joined.hi);
    for (uint32_t n = parent_[sibling]; n != kNone; n = parent_[n]) {
        const Node& node = nodes_[n];
        const Box wider{glm::min(node.lo, box.lo), glm::max(node.hi, box.hi)};
        if (SameBox(wider, Box{node.lo, node.hi})) break;
        area_ += Area(wider.lo, wider.hi) - Area(node.lo, node.hi);
        SetBox(n, wider.lo, wider.hi);
    }
    for (uint32_t n = sibling; n != kNone; n = parent_[n]) {
        const Node& node = nodes_[n];
        const auto height =
            static_cast<uint8_t>(1 + std::max(height_[FirstChild(node)], height_[node.start]));
        if (height == height_[n] && n != sibling) break;
        height_[n] = height;
    }
    return true;
}

uint32_t ColliderTree::Sibling(const Box& box) const {
    // Down from the root: at each node, stop there when a new inner node
    // over it costs less than going down either side, where the cost of a
    // choice is the new node's area plus how much every node above it grows.
    // Only nodes with a slot in the four-wide view (every leaf among them)
    // can be stopped at. Of two sides that cost the same (boxes on one
    // spot), the lower one is taken, so that such boxes make a balanced
    // subtree rather than a chain.
    uint32_t index = 0;
    float inherited = 0;
    for (;;) {
        const Node& node = nodes_[index];
        if (IsLeaf(node)) return index;
        const float joined = Area(glm::min(node.lo, box.lo), glm::max(node.hi, box.hi));
        const float below = inherited + joined - Area(node.lo, node.hi);
        auto down = [&](const Node& child) {
            const float childJoined = Area(glm::min(child.lo, box.lo), glm::max(child.hi, box.hi));
            return below + (IsLeaf(child) ? childJoined : childJoined - Area(child.lo, child.hi));
        };
        const uint32_t first = FirstChild(node), second = node.start;
        const float costFirst = down(nodes_[first]), costSecond = down(nodes_[second]);
        const float here = inherited + joined;
        if (wideSlot_[index] != kNone && here < costFirst && here < costSecond) return index;
        const bool takeFirst = costFirst < costSecond ||
                               (costFirst == costSecond && height_[first] <= height_[second]);
        index = takeFirst ? first : second;
        inherited = below;
    }
}

void ColliderTree::Remove(uint32_t item) {
    const uint32_t k = position_[item];
    boxes_[k] = EmptyBox();
    FitUpwards(leafOf_[k]);
}

void ColliderTree::Build(const Box* boxes, uint32_t count, size_t stride) {
    nodes_.clear();
    tasks_.clear();
    wide_.clear();
    builtArea_ = 0;
    order_.resize(count);
    boxes_.resize(count);
    position_.resize(count);
    items_.resize(count);
    if (count == 0) return;
    nodes_.reserve(2 * static_cast<size_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const Box& b = At(boxes, stride, i);
        const Vector3 centre = b.lo.x <= b.hi.x ? (b.lo + b.hi) * 0.5f : Vector3(0);
        items_[i] = {b, centre, i, Area(b.lo, b.hi), 0};
    }
    Task root;
    Describe(root, 0, count);
    root.parent = kNone;
    root.depth = 1;
    tasks_.push_back(root);
    while (!tasks_.empty()) {
        const Task task = tasks_.back();
        tasks_.pop_back();
        const auto index = static_cast<uint32_t>(nodes_.size());
        if (task.parent != kNone) nodes_[task.parent].start = index;
        nodes_.push_back({task.bounds.lo, task.begin, task.bounds.hi, task.end - task.begin});
        Task first, second;
        if (!Split(task, first, second)) continue;  // stays a leaf
        // The first child is built next, so it lands right after its parent.
        nodes_[index].count = kInner | (index + 1);
        builtArea_ += Area(task.bounds.lo, task.bounds.hi);
        first.parent = kNone;
        second.parent = index;
        first.depth = second.depth = task.depth + 1;
        tasks_.push_back(second);
        tasks_.push_back(first);
    }
    for (uint32_t k = 0; k < count; ++k) {
        order_[k] = items_[k].id;
        boxes_[k] = items_[k].box;
        position_[items_[k].id] = k;
    }
    // What a refit of single items walks up.
    parent_.reserve(nodes_.capacity());
    parent_.assign(nodes_.size(), kNone);
    height_.reserve(nodes_.capacity());
    height_.assign(nodes_.size(), 1);
    leafOf_.resize(count);
    for (uint32_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        if (!IsLeaf(node)) {
            parent_[FirstChild(node)] = i;
            parent_[node.start] = i;
        } else {
            for (uint32_t k = node.start; k < node.start + node.count; ++k) leafOf_[k] = i;
        }
    }
    // A build puts children after their parents.
    for (size_t i = nodes_.size(); i-- > 0;)
        if (const Node& node = nodes_[i]; !IsLeaf(node))
            height_[i] =
                static_cast<uint8_t>(1 + std::max(height_[FirstChild(node)], height_[node.start]));
    area_ = builtArea_;
    Widen();
}

void ColliderTree::Widen() {
    static_assert(kMaxLeaf <= 255, "a wide node keeps a leaf's count in a byte");
    wide_.clear();
    wide_.reserve(nodes_.size() / 2 + 1);
    wideSlot_.reserve(nodes_.capacity());
    wideSlot_.assign(nodes_.size(), kNone);
    // Each wide node taken keeps at most three more than it takes, and the
    // view is no deeper than the tree.
    widening_.reserve(3 * kStackSize + 1);
    widening_.clear();
    widening_.push_back({0, 0});
    wide_.emplace_back();
    while (!widening_.empty()) {
        const Widening at = widening_.back();
        widening_.pop_back();
        uint32_t slots[4], count = 0;
        const Node& node = nodes_[at.node];
        if (IsLeaf(node)) {
            slots[count++] = at.node;  // a tree of one leaf
        } else {
            for (const uint32_t c : {FirstChild(node), node.start}) {
                if (IsLeaf(nodes_[c])) {
                    slots[count++] = c;
                } else {
                    slots[count++] = FirstChild(nodes_[c]);
                    slots[count++] = nodes_[c].start;
                }
            }
        }
        for (uint32_t k = 0; k < 4; ++k) {
            Wide& w = wide_[at.wide];
            if (k >= count) {
                FillSlot(w, k, EmptyBox(), 0, 0);
                continue;
            }
            const uint32_t c = slots[k];
            const Node& slotted = nodes_[c];
            wideSlot_[c] = 4 * at.wide + k;
            if (IsLeaf(slotted)) {
                FillSlot(w, k, {slotted.lo, slotted.hi}, kLeaf | slotted.start,
                         static_cast<uint8_t>(slotted.count));
            } else {
                const auto next = static_cast<uint32_t>(wide_.size());
                FillSlot(w, k, {slotted.lo, slotted.hi}, next, 0);
                widening_.push_back({c, next});
                wide_.emplace_back();
            }
        }
    }
}

float ColliderTree::RefitItems(const Box* boxes, size_t stride, const uint32_t* items,
                               size_t count) {
    // Each item's leaf position, leaf node and box lie anywhere in the
    // tree's arrays, one read depending on the other: they are fetched a few
    // items ahead, one link of the chain per stage.
    constexpr size_t kAhead = 8;
    for (size_t n = 0; n < count; ++n) {
        if (n + kAhead < count) __builtin_prefetch(&position_[items[n + kAhead]]);
        if (n + kAhead / 2 < count) __builtin_prefetch(&leafOf_[position_[items[n + kAhead / 2]]]);
        if (n + 2 < count) {
            const uint32_t ahead = position_[items[n + 2]];
            __builtin_prefetch(&nodes_[leafOf_[ahead]]);
            __builtin_prefetch(&boxes_[ahead]);
        }
        const uint32_t k = position_[items[n]];
        boxes_[k] = At(boxes, stride, items[n]);
        FitUpwards(leafOf_[k]);
    }
    return area_;
}

void ColliderTree::FitUpwards(uint32_t leaf) {
    uint32_t index = leaf;
    Node* node = &nodes_[index];
    Box b = EmptyBox();
    for (uint32_t j = node->start; j < node->start + node->count; ++j)
        Grow(b, boxes_[j].lo, boxes_[j].hi);
    for (;;) {
        // A node whose box stays as it was leaves the nodes above it so.
        if (SameBox(b, Box{node->lo, node->hi})) break;
        if (!IsLeaf(*node)) area_ += Area(b.lo, b.hi) - Area(node->lo, node->hi);
        SetBox(index, b.lo, b.hi);
        index = parent_[index];
        if (index == kNone) break;
        node = &nodes_[index];
        const Node& first = nodes_[FirstChild(*node)];
        const Node& second = nodes_[node->start];
        b = {glm::min(first.lo, second.lo), glm::max(first.hi, second.hi)};
    }
}

void ColliderTree::Describe(Task& task, uint32_t begin, uint32_t end) const {
    task.begin = begin;
    task.end = end;
    task.bounds = EmptyBox();
    task.largest = 0;
    for (uint32_t i = begin; i < end; ++i) {
        const Item& item = items_[i];
        Grow(task.bounds, item.box.lo, item.box.hi);
        task.largest = std::max(task.largest, item.area);
    }
}

bool ColliderTree::Split(const Task& task, Task& first, Task& second) {
    const uint32_t n = task.end - task.begin;
    if (n <= kLeafSize) return false;
    Item* const begin = items_.data() + task.begin;
    Item* const end = items_.data() + task.end;
    auto index = [&](const Item* it) { return static_cast<uint32_t>(it - items_.data()); };
    const float area = Area(task.bounds.lo, task.bounds.hi);
    if (task.depth < kSahDepth && task.largest >= kBigShare * area) {
        // A level-sized floor or wall is one such item.
        const Item* mid = std::partition(
            begin, end, [&](const Item& item) { return item.area >= kBigShare * area; });
        if (mid != begin && mid != end) {
            Describe(first, task.begin, index(mid));
            Describe(second, index(mid), task.end);
            return true;
        }
    }

    // The split planes are placed along the widest side of the node.
    const Vector3 extent = task.bounds.hi - task.bounds.lo;
    int axis = 0;
    if (extent.y > extent[axis]) axis = 1;
    if (extent.z > extent[axis]) axis = 2;
    auto halve = [&]() {
        Item* mid = begin + n / 2;
        std::nth_element(begin, mid, end, [axis](const Item& a, const Item& b) {
            return a.centre[axis] < b.centre[axis];
        });
        Describe(first, task.begin, index(mid));
        Describe(second, index(mid), task.end);
        return true;
    };
    if (task.depth >= kSahDepth) return halve();

    // Binned surface area heuristic: the cost of a split is one node test
    // plus each side's items weighted by the chance (area ratio) that a query
    // reaching this node reaches that side. Each bin also gathers what its
    // side's task needs, so no second pass over the items is made for the
    // children. Small ranges get fewer bins: their cost is mostly per bin.
    struct Bin {
        Box box = EmptyBox();
        uint32_t count = 0;
        float largest = 0;
        void Add(const Bin& o) {
            Grow(box, o.box.lo, o.box.hi);
            count += o.count;
            largest = std::max(largest, o.largest);
        }
    };
    const int binCount = n < 16 ? 4 : n < 64 ? 8 : kBins;
    const float lo = task.bounds.lo[axis];
    const float scale = extent[axis] > 0 ? binCount / extent[axis] : 0;
    auto binOf = [&](const Item& item) {
        return std::clamp(static_cast<int>((item.centre[axis] - lo) * scale), 0, binCount - 1);
    };
    // Gathered per coordinate: each update is a plain scalar one, which a
    // run of items landing in the same bin does not stall on. Items take
    // turns between two sets of bins, so that such a run does not wait on
    // the update just made either; the sets are merged after. A bin's box is
    // the least and greatest of its items' coordinates whichever set they
    // went to.
    float binLo[2][3][kBins], binHi[2][3][kBins], binLargest[2][kBins];
    uint32_t binItems[2][kBins];
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < binCount; ++k) {
            for (int d = 0; d < 3; ++d) {
                binLo[s][d][k] = std::numeric_limits<float>::infinity();
                binHi[s][d][k] = -std::numeric_limits<float>::infinity();
            }
            binLargest[s][k] = 0;
            binItems[s][k] = 0;
        }
    }
    auto gather = [&](Item& item, int s) {
        const int k = binOf(item);
        item.bin = k;
        binLo[s][0][k] = std::min(binLo[s][0][k], item.box.lo.x);
        binLo[s][1][k] = std::min(binLo[s][1][k], item.box.lo.y);
        binLo[s][2][k] = std::min(binLo[s][2][k], item.box.lo.z);
        binHi[s][0][k] = std::max(binHi[s][0][k], item.box.hi.x);
        binHi[s][1][k] = std::max(binHi[s][1][k], item.box.hi.y);
        binHi[s][2][k] = std::max(binHi[s][2][k], item.box.hi.z);
        binLargest[s][k] = std::max(binLargest[s][k], item.area);
        ++binItems[s][k];
    };
    Item* it = begin;
    for (; it + 1 < end; it += 2) {
        gather(it[0], 0);
        gather(it[1], 1);
    }
    if (it != end) gather(*it, 0);
    Bin bins[kBins];
    for (int k = 0; k < binCount; ++k) {
        bins[k].box = {Vector3(std::min(binLo[0][0][k], binLo[1][0][k]),
                               std::min(binLo[0][1][k], binLo[1][1][k]),
                               std::min(binLo[0][2][k], binLo[1][2][k])),
                       Vector3(std::max(binHi[0][0][k], binHi[1][0][k]),
                               std::max(binHi[0][1][k], binHi[1][1][k]),
                               std::max(binHi[0][2][k], binHi[1][2][k]))};
        bins[k].count = binItems[0][k] + binItems[1][k];
        bins[k].largest = std::max(binLargest[0][k], binLargest[1][k]);
    }
    Bin right[kBins];
    right[binCount - 1] = bins[binCount - 1];
    for (int k = binCount - 2; k >= 0; --k) {
        right[k] = right[k + 1];
        right[k].Add(bins[k]);
    }
    float bestCost = std::numeric_limits<float>::infinity();
    int best = -1;
    Bin left, bestLeft;
    for (int k = 0; k < binCount - 1; ++k) {
        left.Add(bins[k]);
        if (left.count == 0 || right[k + 1].count == 0) continue;
        const float cost =
            Area(left.box.lo, left.box.hi) * static_cast<float>(left.count) +
            Area(right[k + 1].box.lo, right[k + 1].box.hi) * static_cast<float>(right[k + 1].count);
        if (cost < bestCost) {
            bestCost = cost;
            best = k;
            bestLeft = left;
        }
    }
    if (best < 0) {
        // Every centre in one bin: the items sit on top of each other.
        return n <= kMaxLeaf ? false : halve();
    }
    if (n <= kMaxLeaf && area + bestCost >= area * static_cast<float>(n)) return false;
    const Item* mid =
        std::partition(begin, end, [best](const Item& item) { return item.bin <= best; });
    first.begin = task.begin;
    first.end = second.begin = index(mid);
    second.end = task.end;
    first.bounds = bestLeft.box;
    first.largest = bestLeft.largest;
    second.bounds = right[best + 1].box;
    second.largest = right[best + 1].largest;
    return true;
}

float ColliderTree::Refit(const Box* boxes, size_t stride) {
    // Every node listed before its children, then taken from the back: each
    // child is done before its parent. (A build numbers them so, but an
    // insertion moves a node after its children.)
    walk_.clear();
    if (!nodes_.empty()) walk_.push_back(0);
    for (size_t k = 0; k < walk_.size(); ++k)
        if (const Node& node = nodes_[walk_[k]]; !IsLeaf(node)) {
            walk_.push_back(FirstChild(node));
            walk_.push_back(node.start);
        }
    float area = 0;
    for (size_t k = walk_.size(); k-- > 0;) {
        const uint32_t i = walk_[k];
        Node& node = nodes_[i];
        Box b = EmptyBox();
        if (IsLeaf(node)) {
            for (uint32_t j = node.start; j < node.start + node.count; ++j) {
                boxes_[j] = At(boxes, stride, order_[j]);
                Grow(b, boxes_[j].lo, boxes_[j].hi);
            }
        } else {
            const Node& first = nodes_[FirstChild(node)];
            const Node& second = nodes_[node.start];
            b = {glm::min(first.lo, second.lo), glm::max(first.hi, second.hi)};
            area += Area(b.lo, b.hi);
        }
        SetBox(i, b.lo, b.hi);
    }
    area_ = area;
    return area;
}

int ColliderTree::Depth() const {
    if (nodes_.empty()) return 0;
    struct Entry {
        uint32_t node;
        int depth;
    };
    std::vector<Entry> stack{{0, 1}};
    int deepest = 0;
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        const Node& node = nodes_[e.node];
        if (IsLeaf(node)) {
            deepest = std::max(deepest, e.depth);
        } else {
            stack.push_back({FirstChild(node), e.depth + 1});
            stack.push_back({node.start, e.depth + 1});
        }
    }
    return deepest;
}

}  // namespace engine
