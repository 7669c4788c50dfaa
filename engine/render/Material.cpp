/*
 * Describes a material's fields for reflection and looks up its named floats.
 */
#include "engine/render/Material.h"

#include "engine/core/Fields.h"

namespace engine {

void Material::Describe(Fields<Material>& f) {
    ARVELLE_FIELDS(f, color, texture, textureScale, floats);
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

Vector2 Material::TextureOffset() const {
    // An unset name reads as 0, so _TextureOffset 0.25 alone gives {0.25, 0}.
    return {GetFloat("_TextureOffset"), GetFloat("_TextureOffsetY")};
}

}  // namespace engine
