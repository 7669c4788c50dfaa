// An axis-aligned rectangle in pixels or normalised units: origin (x, y) at its
// bottom-left corner, then width and height. The screen's safe area and camera
// pixel rectangles use it.
#pragma once

namespace engine {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
