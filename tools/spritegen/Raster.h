// A tiny RGBA canvas for generated sprites. Shapes are signed distance
// functions in pixel units (negative inside); a shape's coverage of a pixel is
// its distance at the pixel centre clamped to one pixel, which antialiases
// edges without supersampling and gives the same bytes on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace spritegen {

struct Rgba {
    float r, g, b, a = 1;
};

// "#RRGGBB" or "#RRGGBBAA".
Rgba Hex(const std::string& hex);

// Distance from (x, y) to the shape; y grows upwards, (0, 0) is the bottom
// left corner of the picture.
using Shape = std::function<float(float x, float y)>;

Shape Circle(float cx, float cy, float r);
Shape Box(float cx, float cy, float halfW, float halfH, float radius);
Shape Capsule(float ax, float ay, float bx, float by, float r);
// A closed polygon, points in order (either winding).
Shape Polygon(std::vector<std::pair<float, float>> points);
// A ring of the given thickness around a circle, from angle `from` to `to`
// (degrees, counter-clockwise from +x), with round ends.
Shape Arc(float cx, float cy, float r, float thickness, float from, float to);
Shape Ring(float cx, float cy, float r, float thickness);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);

class Raster {
public:
    Raster(int width, int height);

    // Paints `colour` over the picture where the shape covers it.
    void Fill(const Shape& shape, Rgba colour);
    // A vertical gradient from `bottom` to `top` inside the shape.
    void FillGradient(const Shape& shape, Rgba bottom, Rgba top);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // 8-bit RGBA rows from the top down, as PNG stores them.
    std::vector<uint8_t> Bytes() const;

private:
    void Blend(int x, int y, Rgba c, float coverage);

    int width_, height_;
    std::vector<Rgba> pixels_;  // premultiplied, rows from the bottom up
};

}  // namespace spritegen
