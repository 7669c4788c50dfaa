// A material asset: how a mesh surface looks. A colour, an optional texture
// (multiplied with the colour), its tiling, and named float properties that
// code can change at run time. The renderer reads "_TextureOffset" and
// "_TextureOffsetY" as the texture's scroll in texture widths and heights,
// which is how scrolling palettes move, and "_Emission" as light of its own
// added to the sun and sky's (0: none, 1: its full colour even in shade),
// which keeps gold and signs bright on the side away from the sun; other
// names are free for game code.
// Materials are shared per resource path, so changing one changes every
// renderer that shows it.
//
//     { "type": "Material", "color": "#43A047", "texture": "textures/Stripes",
//       "textureScale": [2, 1], "floats": { "_TextureOffset": 0 } }
#pragma once

#include <map>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Texture.h"

namespace engine {

class Material : public Asset {
    ARVELLE_TYPE(Material, Asset)
public:
    Color color{1, 1, 1, 1};
    Ref<Texture> texture;
    // Repeats of the texture across the mesh's texture coordinates.
    Vector2 textureScale{1, 1};
    std::map<std::string, float> floats;

    // The named property, or `fallback` when the material has none.
    float GetFloat(const std::string& name, float fallback = 0) const;
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
    bool HasFloat(const std::string& name) const { return floats.count(name) != 0; }

    // The scroll the renderer applies to texture coordinates.
    Vector2 TextureOffset() const;
};

}  // namespace engine
