// An axis-aligned rectangle: the position of its minimum corner and its size.
// UI layout works in these; screen rectangles are in pixels with the origin at
// the bottom left of the screen.
#pragma once

#include "engine/base/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so neighbouring rectangles both claim their shared edge.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= XMax() && p.y >= y && p.y <= YMax();
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
