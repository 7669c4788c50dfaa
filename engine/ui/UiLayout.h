// Lays out the UI of every loaded scene: each RectTransform gets its rectangle
// from its parent's and writes the position that rectangle drives, parents
// before children. The rect transforms are kept in a flat list in tree order,
// each with the index of its UI parent and the canvas on its own object, and
// the list is made again only after the UI transforms may stand differently
// (Transform::UiStructureVersion: a RectTransform or Canvas made or gone, a
// subtree holding one moved), so neither the objects of the 3D world nor the
// arrows and effects made and destroyed during play cost a pass anything.
// The list is grouped by scene root; objects of a root that is about to be
// destroyed are left as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Rect.h"

namespace engine {

class Canvas;
class RectTransform;
class SceneObject;

class UiLayout {
public:
    static void Run();
    // Rect transforms in the list (for tests and the profiler's readers).
    static size_t Count();

private:
    struct Entry {
        RectTransform* rect = nullptr;
        int parent = -1;  // index of the UI parent, -1 when the parent is no UI object
        Canvas* canvas = nullptr;
    };
    // What an entry's last layout inside a parent read and wrote. When every
    // input is bit for bit the same and the object still stands where that
    // layout put it, laying it out again would change nothing and give the
    // same rectangle, so the pass takes the rectangle and moves on.
    struct Snapshot {
        Rect parentRect;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vector2 position;  // the local x and y the layout wrote
        Rect rect;         // the rectangle it returned
        bool valid = false;
    };
    // The entries [begin, end) of one scene root, in tree order.
    struct Group {
        SceneObject* root = nullptr;
        size_t begin = 0;
        size_t end = 0;
    };

    static void Refresh();
    static void Rebuild();
    static void Collect(SceneObject& object, int parent);
    static bool Settled(const RectTransform& rect, const Snapshot& s, const Rect& parentRect);
    static void Record(const RectTransform& rect, Snapshot& s, const Rect& parentRect,
                       const Rect& result);

    static inline std::vector<Entry> entries_;
    static inline std::vector<Group> groups_;
    static inline std::vector<Rect> rects_;
    static inline std::vector<Snapshot> snapshots_;
    static inline uint64_t version_ = ~uint64_t{0};
    static const bool resetRegistered_;
};

}  // namespace engine
