// Draws a primitive shape in the object's world pose with a flat colour. The
// game's models are authored as these primitives until real meshes exist.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/base/Math.h"

namespace engine {

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer : public Component {
    ARVELLE_TYPE(MeshRenderer)
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    Color color{0.8f, 0.8f, 0.8f, 1};
};

}  // namespace engine

ARVELLE_ENUM(engine::PrimitiveMesh, "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad");
