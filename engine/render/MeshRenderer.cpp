/*
 * Resolves material slots so that reading past the end of the list is harmless and falls back to
 * the plain colour, while writing past it grows the list to reach the slot.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Fields.h"

namespace engine {

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    ARVELLE_FIELDS(f, mesh, color, materials);
}

Material* MeshRenderer::GetMaterial(size_t slot) const {
    return slot < materials.size() ? materials[slot].Get() : nullptr;
}

void MeshRenderer::SetMaterial(size_t slot, Material* material) {
    if (slot >= materials.size()) materials.resize(slot + 1);
    materials[slot] = Ref<Material>(material);
}

Color MeshRenderer::SlotColor(size_t slot) const {
    const Material* m = GetMaterial(slot);
    return m ? m->color : color;
}

}  // namespace engine
