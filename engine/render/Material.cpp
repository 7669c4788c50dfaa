#include "engine/render/Material.h"

namespace engine {

ARVELLE_REGISTER_TYPE(Material, void);

void Material::Describe(Fields<Material>& f) {
    f("color", &Material::color)("texture", &Material::texture)(
        "textureScale", &Material::textureScale)("floats", &Material::floats);
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

Vector2 Material::TextureOffset() const {
    return {GetFloat("_TextureOffset"), GetFloat("_TextureOffsetY")};
}

}  // namespace engine
