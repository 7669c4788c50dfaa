/*
 * Looks sprites up by position or name, giving null or -1 when there is no match.
 */
#include "engine/ui/SpriteSheet.h"

#include "engine/core/Fields.h"

namespace engine {

void SpriteSheet::Describe(Fields<SpriteSheet>& f) {
    ARVELLE_FIELDS(f, sprites);
}

Sprite* SpriteSheet::Get(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= sprites.size()) return nullptr;
    return sprites[static_cast<size_t>(index)].Get();
}

int SpriteSheet::IndexOf(const std::string& name) const {
    // A linear search that skips empty references; among equal names the lowest index wins.
    for (size_t i = 0; i < sprites.size(); ++i)
        if (Sprite* s = sprites[i].Get(); s && s->spriteName == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
