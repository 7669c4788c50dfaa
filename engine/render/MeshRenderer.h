// Draws a primitive shape in the object's world pose, lit from one direction
// and flat shaded. Its material list holds one material per slot: slot 0
// covers the shape, and each further slot draws the shape again over it
// (the primitives have one part), so the last slot's colour is the one seen.
// A model whose colour sits in slot 1 changes colour by swapping that slot:
//
//     auto list = renderer->GetMaterials();
//     list[1] = Ref<Material>(red);
//     renderer->SetMaterials(list);
//
// Without materials the shape is drawn in `color`. The game's models are
// authored as these primitives until real meshes exist.
#pragma once

#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"

namespace engine {

enum class PrimitiveMesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer : public Component {
    ARVELLE_TYPE(MeshRenderer, Component)
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    Color color{0.8f, 0.8f, 0.8f, 1};
    std::vector<Ref<Material>> materials;

    // A copy of the list: changing it changes nothing until it is set back.
    std::vector<Ref<Material>> GetMaterials() const { return materials; }
    void SetMaterials(std::vector<Ref<Material>> list) { materials = std::move(list); }
    // Null for an empty or missing slot.
    Material* GetMaterial(size_t slot = 0) const;
    // Puts a material into a slot, growing the list with empty slots when
    // needed.
    void SetMaterial(size_t slot, Material* material);

    // The colour a slot draws with: its material's, or `color` for an empty
    // slot or a renderer without materials.
    Color SlotColor(size_t slot) const;
    // How many times the shape is drawn: one per slot, at least one.
    size_t DrawCount() const { return materials.empty() ? 1 : materials.size(); }
};

}  // namespace engine

ARVELLE_ENUM(engine::PrimitiveMesh, "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad");
