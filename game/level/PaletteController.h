// Scrolls the texture of palette materials: the list at its speed, the single
// material three times as fast. Switched off, the offsets return to 0, since
// the materials are shared assets that outlive the scene.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"

namespace Arvelle::core {

class PaletteController : public engine::Behaviour {
    ARVELLE_TYPE(PaletteController, engine::Behaviour)

public:
    // Authored.
    std::vector<engine::Ref<engine::Material>> _paletteMaterials;
    engine::Ref<engine::Material> _paletteMaterial;
    float _paletteSpeed = 2;

    // The running offset.
    float _temp = 0;

    static constexpr const char* kOffset = "_TextureOffset";

protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace Arvelle::core
