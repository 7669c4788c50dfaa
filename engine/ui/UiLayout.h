// Lays out the UI of every loaded scene: each RectTransform gets its rectangle
// from its parent's and writes the position that rectangle drives, parents
// before children. The rect transforms are kept in a flat list in tree order,
// each with the index of its UI parent and the canvas on its own object, and
// the list is made again only after the scene graph changed shape
// (SceneObject::StructureVersion); a pass walks the list once, handing each
// rectangle down, so the objects of the 3D world are not visited every frame.
// Objects of a root that is about to be destroyed are left as they are.
#pragma once

#include <cstdint>
#include <vector>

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

    static void Rebuild();
    static void Collect(SceneObject& object, int parent);

    static inline std::vector<Entry> entries_;
    static inline std::vector<Rect> rects_;
    static inline uint64_t version_ = ~uint64_t{0};
    static const bool resetRegistered_;
};

}  // namespace engine
