#include "engine/render/MeshRenderer.h"

namespace engine {

ARVELLE_REGISTER_TYPE(MeshRenderer, Component);

void MeshRenderer::Describe(Fields<MeshRenderer>& f) { f("mesh", &MeshRenderer::mesh)("color", &MeshRenderer::color); }

}  // namespace engine
