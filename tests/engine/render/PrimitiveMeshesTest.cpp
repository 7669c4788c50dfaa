#include <gtest/gtest.h>

#include "engine/render/PrimitiveMeshes.h"

using namespace engine;

// The models are flat shaded: every triangle carries its own face's normal,
// of unit length, at right angles to the face and pointing out of the shape
// (away from its centre, where the shapes are closed).
TEST(PrimitiveMeshes, EveryTriangleCarriesItsOutwardFaceNormal) {
    const struct {
        PrimitiveMesh mesh;
        const char* name;
        bool closed;
    } cases[] = {
        {PrimitiveMesh::Cube, "Cube", true},         {PrimitiveMesh::Sphere, "Sphere", true},
        {PrimitiveMesh::Cylinder, "Cylinder", true}, {PrimitiveMesh::Capsule, "Capsule", true},
        {PrimitiveMesh::Plane, "Plane", false},      {PrimitiveMesh::Quad, "Quad", false},
    };
    for (const auto& c : cases) {
        const std::vector<MeshVertex> v = BuildPrimitive(c.mesh);
        ASSERT_FALSE(v.empty()) << c.name;
        ASSERT_EQ(v.size() % 3, 0u) << c.name;
        int faults = 0;
        for (size_t i = 0; i < v.size(); i += 3) {
            const Vector3 n = v[i].normal;
            const Vector3 e1 = v[i + 1].position - v[i].position,
                          e2 = v[i + 2].position - v[i].position;
            const Vector3 centroid = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0f;
            bool ok = v[i + 1].normal == n && v[i + 2].normal == n &&
                      std::abs(glm::length(n) - 1) < 1e-4f;
            // Degenerate slivers at a pole have no face to be normal to.
            if (glm::length(glm::cross(e1, e2)) > 1e-6f)
                ok = ok && std::abs(glm::dot(n, glm::normalize(e1))) < 1e-3f &&
                     std::abs(glm::dot(n, glm::normalize(e2))) < 1e-3f;
            if (c.closed) ok = ok && glm::dot(n, centroid) > 0;
            if (!ok) ++faults;
        }
        EXPECT_EQ(faults, 0) << c.name << ": triangles without their outward face normal";
    }
}
