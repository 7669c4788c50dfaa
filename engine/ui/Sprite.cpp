/*
 * Answers what part of a texture a sprite covers and how large it is, falling back when the
 * rectangle or texture is absent.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Fields.h"

namespace engine {

void Sprite::Describe(Fields<Sprite>& f) {
    f("name", &Sprite::spriteName);
    ARVELLE_FIELDS(f, texture, rect, border, size);
}

Vector4 Sprite::UvRect() const {
    const Texture* t = texture.Get();
    if (!t || t->Width() <= 0 || t->Height() <= 0 || rect.z <= 0 || rect.w <= 0)
        return {0, 0, 1, 1};
    const float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
    // On a 256 x 128 texture the rectangle (64, 0, 64, 64) becomes (0.25, 0, 0.25, 0.5).
    return {rect.x / w, rect.y / h, rect.z / w, rect.w / h};
}

Vector2 Sprite::PixelSize() const {
    if (rect.z > 0 && rect.w > 0) return {rect.z, rect.w};
    if (const Texture* t = texture.Get(); t && t->Width() > 0)
        return {static_cast<float>(t->Width()), static_cast<float>(t->Height())};
    return size;
}

}  // namespace engine
