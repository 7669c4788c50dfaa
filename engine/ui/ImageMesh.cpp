/*
 * Turns an image's settings into a triangle list in the unit square. From gathers the settings and
 * the sprite's measurements, and Build picks a plain quad, nine patches or a fill from them;
 * nothing is kept between calls. Quads and fans derive texture coordinates from the position,
 * while nine patches compute the two separately. Area and Covers measure a finished list.
 */
#include "engine/ui/ImageMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Maps linearly, so cutting a shape out of the square crops the sprite instead of squeezing it:
// with uv {0.5, 0, 0.5, 1} the point (0.5, 1) gets (0.75, 1).
UiVertex At(Vector2 p, const Vector4& uv) {
    return {p, {uv.x + p.x * uv.z, uv.y + p.y * uv.w}};
}

void AddQuad(std::vector<UiVertex>& out, Vector2 min, Vector2 max, const Vector4& uv) {
    const UiVertex a = At(min, uv), b = At({max.x, min.y}, uv), c = At(max, uv),
                   d = At({min.x, max.y}, uv);
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Nine patches whose edges keep the border size; borders wider than the
// rectangle shrink together so that they meet in the middle.
void Sliced(std::vector<UiVertex>& out, const ImageMeshInput& in) {
    Vector2 sprite = in.spritePixels;
    // Without a sprite size or a positive rectangle the divisions below would be by zero, so a
    // plain quad stands in.
    if (sprite.x <= 0 || sprite.y <= 0 || in.size.x <= 0 || in.size.y <= 0) {
        AddQuad(out, {0, 0}, {1, 1}, in.uvRect);
        return;
    }
    float left = in.border.x, bottom = in.border.y, right = in.border.z, top = in.border.w;
    // Each axis shrinks by itself: borders of 60 and 60 in a width of 100 give fitX = 100 / 120,
    // so both inner lines land at 0.5 and the middle column vanishes.
    const float fitX = left + right > in.size.x ? in.size.x / (left + right) : 1;
    const float fitY = bottom + top > in.size.y ? in.size.y / (bottom + top) : 1;
    const float px[4] = {0, left * fitX / in.size.x, 1 - right * fitX / in.size.x, 1};
    const float py[4] = {0, bottom * fitY / in.size.y, 1 - top * fitY / in.size.y, 1};
    // The texture cuts use the unshrunk borders, so a shrunk border still shows its whole part of
    // the sprite.
    const float ux[4] = {0, left / sprite.x, 1 - right / sprite.x, 1};
    const float uy[4] = {0, bottom / sprite.y, 1 - top / sprite.y, 1};
    auto vertex = [&](int i, int j) {
        return UiVertex{{px[i], py[j]},
                        {in.uvRect.x + ux[i] * in.uvRect.z, in.uvRect.y + uy[j] * in.uvRect.w}};
    };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (px[i + 1] <= px[i] || py[j + 1] <= py[j]) continue;
            const UiVertex a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                           d = vertex(i, j + 1);
            out.insert(out.end(), {a, b, c, a, c, d});
        }
}

// Where a ray from `from` leaves the unit square.
Vector2 Exit(Vector2 from, float angle) {
    const Vector2 d(std::cos(angle), std::sin(angle));
    float t = 2;  // the square's diagonal is shorter
    for (int axis = 0; axis < 2; ++axis) {
        // A ray almost parallel to an axis does not reach that axis's sides, and dividing by its
        // component would blow up.
        if (std::abs(d[axis]) < 1e-6f) continue;
        const float bound = d[axis] > 0 ? 1.0f : 0.0f;
        // The side met first is the exit: from (0.5, 0.5) at angle 0 that is x = 1 with t = 0.5.
        t = std::min(t, (bound - from[axis]) / d[axis]);
    }
    Vector2 p = from + d * std::max(t, 0.0f);
    return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

// A fan around `center` from the angle `start` through `sweep` radians
// (negative: clockwise), clipped to the square.
void Radial(std::vector<UiVertex>& out, Vector2 center, float start, float sweep,
            const Vector4& uv) {
    const float tau = 2 * math::kPi;
    struct Point {
        float along;
        Vector2 p;
    };
    // The outline is the start, the end and the square's corners strictly between them, each keyed
    // by its distance along the sweep. Without the corners the fan would cut straight across them.
    std::vector<Point> points{{0, Exit(center, start)}};
    const float direction = sweep < 0 ? -1.0f : 1.0f, length = std::abs(sweep);
    for (Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) {
        Vector2 d = corner - center;
        if (glm::length(d) < 1e-6f) continue;
        // Measured in the sweep's direction and wrapped to one turn: clockwise from 0, a corner at
        // 90 degrees lies 270 along.
        float along = std::fmod((std::atan2(d.y, d.x) - start) * direction, tau);
        if (along < 0) along += tau;
        // The margins drop corners that coincide with the start or the end and would add empty
        // triangles.
        if (along > 1e-6f && along < length - 1e-6f) points.push_back({along, corner});
    }
    points.push_back({length, Exit(center, start + sweep)});
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.along < b.along; });
    const UiVertex c = At(center, uv);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        UiVertex a = At(points[i].p, uv), b = At(points[i + 1].p, uv);
        // Counter-clockwise whichever way the fill sweeps.
        if (direction < 0) std::swap(a, b);
        out.insert(out.end(), {c, a, b});
    }
}

void Filled(std::vector<UiVertex>& out, const ImageMeshInput& in) {
    const float f = std::clamp(in.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    const int origin = in.fillOrigin;
    switch (in.fillMethod) {
        case Image::FillMethod::Horizontal:
            if (origin == 1)
                AddQuad(out, {1 - f, 0}, {1, 1}, in.uvRect);
            else
                AddQuad(out, {0, 0}, {f, 1}, in.uvRect);
            return;
        case Image::FillMethod::Vertical:
            if (origin == 1)
                AddQuad(out, {0, 1 - f}, {1, 1}, in.uvRect);
            else
                AddQuad(out, {0, 0}, {1, f}, in.uvRect);
            return;
        default:
            break;
    }
    // A full radial fill is the plain quad whatever its origin; as a fan, a full turn would start
    // and end on the same ray.
    if (f >= 1) {
        AddQuad(out, {0, 0}, {1, 1}, in.uvRect);
        return;
    }
    const float pi = math::kPi, half = pi / 2;
    Vector2 center;
    float low = 0, range = 0;  // the directions the sweep covers: low .. low + range
    switch (in.fillMethod) {
        case Image::FillMethod::Radial90: {
            static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // The mask keeps the index within the four entries, so an origin of 4 acts as 0.
            center = corners[origin & 3];
            low = half * static_cast<float>(-(origin & 3));  // 0, -90, -180, -270 degrees
            range = half;
            break;
        }
        case Image::FillMethod::Radial180: {
            static const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            center = edges[origin & 3];
            // The half turn that faces into the square: 0 to 180 degrees from the bottom edge, -90
            // to 90 from the left one.
            low = half * static_cast<float>(-(origin & 3));  // 0, -90, -180, -270 degrees
            range = pi;
            break;
        }
        default: {
            // The centre, starting at the bottom, right, top or left edge.
            center = {0.5f, 0.5f};
            low = -half + half * static_cast<float>(origin & 3);
            range = 2 * pi;
            break;
        }
    }
    float start = low, sweep = f * range;
    if (in.fillMethod == Image::FillMethod::Radial360) {
        if (in.fillClockwise) sweep = -sweep;
    } else if (in.fillClockwise) {
        // Clockwise starts at the far end of the covered directions.
        start = low + range;
        // A clockwise Radial90 at origin 0 with f = 0.25 starts at 90 degrees and sweeps -22.5.
        sweep = -sweep;
    }
    Radial(out, center, start, sweep, in.uvRect);
}

// Twice the signed area of a, b, c, positive when they run counter-clockwise; the sign also tells
// on which side of the line a-b the point c lies.
float Cross(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace

std::vector<UiVertex> ImageMesh::Build(const ImageMeshInput& in) {
    std::vector<UiVertex> out;
    switch (in.type) {
        case Image::Type::Simple:
            AddQuad(out, {0, 0}, {1, 1}, in.uvRect);
            break;
        case Image::Type::Sliced:
            Sliced(out, in);
            break;
        case Image::Type::Filled:
            Filled(out, in);
            break;
    }
    return out;
}

ImageMeshInput ImageMesh::From(const Image& image, Vector2 size) {
    ImageMeshInput in;
    in.type = image.imageType;
    in.fillMethod = image.fillMethod;
    in.fillOrigin = image.fillOrigin;
    in.fillClockwise = image.fillClockwise;
    in.fillAmount = image.EffectiveFill();
    in.size = size;
    // Without a sprite the defaults stay, and their zero spritePixels make a sliced image a plain
    // quad.
    if (const Sprite* s = image.sprite.Get()) {
        in.uvRect = s->UvRect();
        in.spritePixels = s->PixelSize();
        in.border = s->border;
    }
    return in;
}

// Areas are signed, so a clockwise triangle would subtract; the full quad gives 1.
float ImageMesh::Area(const std::vector<UiVertex>& t) {
    float area = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        area += 0.5f * Cross(t[i].position, t[i + 1].position, t[i + 2].position);
    return area;
}

// Accepts either winding, and a point on an edge counts as inside.
bool ImageMesh::Covers(const std::vector<UiVertex>& t, Vector2 p) {
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const float a = Cross(t[i].position, t[i + 1].position, p),
                    b = Cross(t[i + 1].position, t[i + 2].position, p),
                    c = Cross(t[i + 2].position, t[i].position, p);
        if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0)) return true;
    }
    return false;
}

}  // namespace engine
