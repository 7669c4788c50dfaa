/*
 * Builds the primitive shapes as plain triangle lists, six vertices per quad and nothing shared,
 * so each face can have its own normal and texture coordinates. BuildPrimitive picks the shape:
 * the cube and the flat ones go through Quad, while the sphere, cylinder and capsule are (radius,
 * y) profiles that Lathe spins around Y. Lathe expects a profile to run from bottom to top; the
 * reverse order would turn the side normals inward.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <cmath>

namespace engine {

namespace {

// Corners in order around the face, with their texture coordinates.
void Quad(std::vector<MeshVertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n,
          const Vector2 (&uv)[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
    const Vector3 p[4] = {a, b, c, d};
    // Two triangles share the diagonal from a to c, so the corners must go around the face, not
    // across it.
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({p[i], n, uv[i]});
}

std::vector<MeshVertex> Cube() {
    std::vector<MeshVertex> v;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            Vector3 n(0), u(0), w(0);
            // The other two axes follow in cyclic order: for axis 1 the normal is Y, u runs along
            // Z and w along X.
            n[axis] = sign;
            u[(axis + 1) % 3] = h;
            w[(axis + 2) % 3] = h;
            Vector3 c = n * h;
            Quad(v, c - u - w, c + u - w, c + u + w, c - u + w, n);
        }
    return v;
}

// A surface of revolution around Y from a profile of (radius, y) points.
std::vector<MeshVertex> Lathe(const std::vector<Vector2>& profile, int segments) {
    std::vector<MeshVertex> v;
    auto point = [&](size_t i, int s) {
        float a = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        return Vector3(profile[i].x * std::cos(a), profile[i].y, profile[i].x * std::sin(a));
    };
    // Around the axis for u, up the profile for v.
    auto uv = [&](size_t i, int s) {
        // v counts profile points, not length: the cylinder's four points give 0, 1/3, 2/3 and 1,
        // so each cap takes a third of the texture's height.
        return Vector2(static_cast<float>(s) / static_cast<float>(segments),
                       static_cast<float>(i) / static_cast<float>(profile.size() - 1));
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            Vector3 a = point(i, s), b = point(i, s + 1), c = point(i + 1, s + 1),
                    d = point(i + 1, s);
            const Vector2 t[4] = {uv(i, s), uv(i, s + 1), uv(i + 1, s + 1), uv(i + 1, s)};
            const Vector3 corner[4] = {a, b, c, d};
            Vector3 n = glm::cross(c - a, b - a);
            // At the bottom pole a and b coincide and the first cross product vanishes, so the
            // other triangle supplies the normal. The threshold also catches a radius that cosine
            // rounding leaves slightly off zero.
            if (glm::length(n) < 1e-6f) n = glm::cross(d - a, c - a);
            n = glm::length(n) < 1e-6f ? Vector3(0, profile[i + 1].y > profile[i].y ? 1 : -1, 0)
                                       : glm::normalize(n);
            // One normal per face: the flat-shaded look of the game's models.
            for (int k : {0, 1, 2, 0, 2, 3}) v.push_back({corner[k], n, t[k]});
        }
    return v;
}

std::vector<Vector2> Arc(float radius, float centerY, float from, float to, int steps) {
    std::vector<Vector2> p;
    for (int i = 0; i <= steps; ++i) {
        float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        p.emplace_back(radius * std::cos(a), centerY + radius * std::sin(a));
    }
    return p;
}

}  // namespace

std::vector<MeshVertex> BuildPrimitive(PrimitiveMesh mesh) {
    const float half = math::kPi / 2;
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return Cube();
        case PrimitiveMesh::Sphere:
            return Lathe(Arc(0.5f, 0, -half, half, 12), 24);
        case PrimitiveMesh::Cylinder:
            return Lathe({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, 24);
        case PrimitiveMesh::Capsule: {
            auto lower = Arc(0.5f, -0.5f, -half, 0, 6);
            auto upper = Arc(0.5f, 0.5f, 0, half, 6);
            // The lower arc ends at (0.5, -0.5) and the upper starts at (0.5, 0.5); the gap
            // between them becomes the straight side.
            lower.insert(lower.end(), upper.begin(), upper.end());
            return Lathe(lower, 24);
        }
        case PrimitiveMesh::Plane: {
            std::vector<MeshVertex> v;
            Quad(v, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0},
                 {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            return v;
        }
        case PrimitiveMesh::Quad: {
            std::vector<MeshVertex> v;
            // Seen from -Z, the way the camera looks: u runs along +X, v along +Y.
            Quad(v, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0},
                 {0, 0, -1}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            return v;
        }
    }
    return {};
}

}  // namespace engine
