// Triangle lists (position, normal and texture coordinate per vertex) of the primitive shapes, in
// the object's local space: a unit cube, a sphere of diameter 1, a cylinder
// and a capsule of height 2 and radius 0.5 along Y, a 10 x 10 plane facing up
// and a unit quad facing -Z.
#pragma once

#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

std::vector<MeshVertex> BuildPrimitive(PrimitiveMesh mesh);

}  // namespace engine
