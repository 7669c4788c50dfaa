#include "engine/render/MeshRenderer.h"

namespace engine {

ARVELLE_REGISTER_TYPE(MeshRenderer, Component);

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    f("mesh", &MeshRenderer::mesh)("color", &MeshRenderer::color)("materials", &MeshRenderer::materials);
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
