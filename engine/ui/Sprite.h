// A sprite asset: a named picture, a rectangle of a texture (the whole
// texture when no rectangle is given), or a flat colour when it has no
// texture. Images reference sprites by resource path; rich text refers to
// sprites by index in a sprite sheet (a list of sprites), which is why
// several sprites often share one texture.
//
//     { "type": "Sprite", "name": "coin", "texture": "ui/icons",
//       "rect": [0, 0, 64, 64], "border": [8, 8, 8, 8] }
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Texture.h"

namespace engine {

class Sprite : public Asset {
    ARVELLE_TYPE(Sprite, Asset)
public:
    std::string spriteName;
    // Resource path of the texture; none for sprites drawn as a flat colour.
    Ref<Texture> texture;
    // Pixels of the texture the sprite shows: x, y from the bottom left,
    // width, height. A zero size means the whole texture.
    Vector4 rect{0, 0, 0, 0};
    // Pixels at the left, bottom, right and top that a sliced image keeps
    // unstretched.
    Vector4 border{0, 0, 0, 0};
    // Pixel size of the sprite in its texture, for native-size layout.
    Vector2 size{0, 0};

    // The rectangle in texture coordinates (0..1): x, y, width, height.
    Vector4 UvRect() const;
    // The sprite's size in pixels: the rectangle's, else the texture's, else
    // `size`.
    Vector2 PixelSize() const;
};

}  // namespace engine
