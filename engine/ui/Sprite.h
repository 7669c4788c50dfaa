// A sprite asset: a named image, optionally backed by a texture file. Images
// reference sprites by resource path; rich text refers to sprites by index in
// a sprite sheet (a list of sprites).
#pragma once

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"

namespace engine {

class Sprite : public Asset {
    ARVELLE_TYPE(Sprite)
public:
    std::string spriteName;
    // Path of the texture file, relative to the assets folder; may be empty
    // for sprites drawn as a flat colour.
    std::string texture;
    // Pixel size of the sprite in its texture, for native-size layout.
    Vector2 size{0, 0};
};

}  // namespace engine
