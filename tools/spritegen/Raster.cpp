/*
 * A shape is a closure that returns a distance, and Union and Subtract combine such closures into
 * new ones. Filling asks the shape for its distance at every pixel of the canvas, turns that into
 * coverage and blends the colour in, so the cost follows the canvas size and not the shape's.
 * Colours stay premultiplied floats with the bottom row first until Bytes converts them, which
 * avoids rounding between layers.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace spritegen {

namespace {
constexpr float kPi = 3.14159265358979f;

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}
}  // namespace

Rgba Hex(const std::string& hex) {
    // The length check guarantees that the pairs at 1, 3, 5 and, with alpha, 7 exist.
    if (hex.size() != 7 && hex.size() != 9) throw std::invalid_argument("bad colour " + hex);
    auto byte = [&](size_t at) {
        return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return {byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.0f};
}

Shape Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

Shape Box(float cx, float cy, float halfW, float halfH, float radius) {
    return [=](float x, float y) {
        // The box is shrunk by the radius, measured, and grown again by subtracting it. With half
        // sizes 10 and radius 3, a point 12 to the right of the centre has qx = 5 and lies 5 - 3 =
        // 2 outside; the centre gives -7 - 3 = -10.
        float qx = std::abs(x - cx) - halfW + radius;
        float qy = std::abs(y - cy) - halfH + radius;
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
               radius;
    };
}

Shape Capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        // h is the nearest point's place along the segment; clamping it makes the ends round. The
        // two ends must differ, as their squared distance is the divisor.
        float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return Length(px - dx * h, py - dy * h) - r;
    };
}

Shape Polygon(std::vector<std::pair<float, float>> points) {
    return [points = std::move(points)](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            auto [ax, ay] = points[j];
            auto [bx, by] = points[i];
            float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
            float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            best = std::min(best, Length(wx - ex * h, wy - ey * h));
            // Each edge crossed to the right of the point flips `inside`. The uneven comparison
            // counts a shared corner once and skips level edges, so ey is not zero in the
            // division.
            if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Shape Ring(float cx, float cy, float r, float thickness) {
    return [=](float x, float y) { return std::abs(Length(x - cx, y - cy) - r) - thickness / 2; };
}

Shape Arc(float cx, float cy, float r, float thickness, float from, float to) {
    float a0 = from * kPi / 180, a1 = to * kPi / 180;
    float mid = (a0 + a1) / 2, half = (a1 - a0) / 2;
    return [=](float x, float y) {
        float px = x - cx, py = y - cy;
        // Angles are taken from the arc's middle so that one comparison covers both sides. For 60
        // to 350 the middle is 205 and the half 145: a point at -90 gives -295, wraps to 65 and is
        // inside. `from` must not exceed `to`.
        float angle = std::atan2(py, px) - mid;
        while (angle > kPi) angle -= 2 * kPi;
        while (angle < -kPi) angle += 2 * kPi;
        if (std::abs(angle) <= half) return std::abs(Length(px, py) - r) - thickness / 2;
        float ex0 = cx + r * std::cos(a0), ey0 = cy + r * std::sin(a0);
        float ex1 = cx + r * std::cos(a1), ey1 = cy + r * std::sin(a1);
        // Beyond the arc's angles the distance is to the nearer end point, which makes the round
        // ends.
        return std::min(Length(x - ex0, y - ey0), Length(x - ex1, y - ey1)) - thickness / 2;
    };
}

Shape Union(Shape a, Shape b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape Subtract(Shape a, Shape b) {
    // Negating b swaps its inside and outside, so the maximum is negative only within a and
    // outside b.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Raster::Raster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), {0, 0, 0, 0}) {}

void Raster::Blend(int x, int y, Rgba c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    Rgba& p = pixels_[static_cast<size_t>(y * width_ + x)];
    // c is straight and gets multiplied by its alpha here, while p already is. Half-covering white
    // on an empty pixel stores 0.5 in all four channels; a second pass makes them 0.75.
    p.r = c.r * a + p.r * (1 - a);
    p.g = c.g * a + p.g * (1 - a);
    p.b = c.b * a + p.b * (1 - a);
    p.a = a + p.a * (1 - a);
}

void Raster::Fill(const Shape& shape, Rgba colour) {
    FillGradient(shape, colour, colour);
}

void Raster::FillGradient(const Shape& shape, Rgba bottom, Rgba top) {
    for (int y = 0; y < height_; ++y) {
        // The gradient spans the whole canvas, not the shape, so a shape that stops short of the
        // edges shows only part of the range.
        float t = height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0;
        Rgba c{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
               bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
        for (int x = 0; x < width_; ++x) {
            float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // An edge running through the pixel's centre covers half of it; half a pixel further
            // in it is full, half a pixel further out nothing.
            Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    }
}

std::vector<uint8_t> Raster::Bytes() const {
    std::vector<uint8_t> out;
    out.reserve(pixels_.size() * 4);
    auto byte = [](float v) {
        // Clamping catches values that rounding in the division pushed just above 1, which would
        // otherwise not fit the byte.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            const Rgba& p = pixels_[static_cast<size_t>(y * width_ + x)];
            // Stored straight (not premultiplied), as PNG expects.
            float inv = p.a > 0 ? 1 / p.a : 0;
            out.push_back(byte(p.r * inv));
            out.push_back(byte(p.g * inv));
            out.push_back(byte(p.b * inv));
            out.push_back(byte(p.a));
        }
    }
    return out;
}

}  // namespace spritegen
