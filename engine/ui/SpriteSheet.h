// An ordered list of sprites that rich text refers to by index
// ("<sprite=0>") or by name ("<sprite name=coin>").
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteSheet : public Asset {
    ARVELLE_TYPE(SpriteSheet, Asset)
public:
    std::vector<Ref<Sprite>> sprites;

    // Null for an index outside the list.
    Sprite* Get(int index) const;
    // -1 when no sprite has that name.
    int IndexOf(const std::string& name) const;
};

}  // namespace engine
