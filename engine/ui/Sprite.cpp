#include "engine/ui/Sprite.h"

namespace engine {

ARVELLE_REGISTER_TYPE(Sprite, void);

void Sprite::Describe(Fields<Sprite>& f) {
    f("name", &Sprite::spriteName)("texture", &Sprite::texture)("size", &Sprite::size);
}

}  // namespace engine
