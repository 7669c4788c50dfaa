// A UI image: a sprite (or a flat colour when none) filling the object's
// rectangle. Filled images show only the fraction fillAmount of it, used for
// progress bars and radial timers.
#pragma once

#include "engine/base/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
    ARVELLE_TYPE(Image)
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Ref<Sprite> sprite;
    // Authored as "imageType": "type" names the component in authored data.
    Type imageType = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Shown fraction of a filled image, 0..1.
    float fillAmount = 1;

    // fillAmount clamped to 0..1; 1 for simple images.
    float EffectiveFill() const;
};

}  // namespace engine

ARVELLE_ENUM(engine::Image::Type, "Simple", "Filled");
ARVELLE_ENUM(engine::Image::FillMethod, "Horizontal", "Vertical", "Radial360");
