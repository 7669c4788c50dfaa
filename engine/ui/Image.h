// A UI image: a sprite (or a flat colour when none) tinted by the colour and
// covering the object's rectangle.
// - Simple: the sprite stretched over the rectangle.
// - Sliced: the sprite's borders keep their size and only the middle
//   stretches (frames, buttons).
// - Filled: only the fraction fillAmount is shown, for progress bars and
//   radial timers. Horizontal fills grow from the left (origin 0) or right
//   (1); vertical ones from the bottom (0) or top (1). Radial fills sweep
//   around a point: Radial90 around a corner (origin 0 bottom left, 1 top
//   left, 2 top right, 3 bottom right), Radial180 around an edge's middle
//   (0 bottom, 1 left, 2 top, 3 right), Radial360 around the centre starting
//   at an edge (0 bottom, 1 right, 2 top, 3 left); fillClockwise picks the
//   direction of the sweep.
#pragma once

#include "engine/base/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
    ARVELLE_TYPE(Image, Graphic)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Ref<Sprite> sprite;
    // Authored as "imageType": "type" names the component in authored data.
    Type imageType = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Shown fraction of a filled image, 0..1.
    float fillAmount = 1;
    // Where the fill starts; the meaning depends on the method (see above).
    int fillOrigin = 0;
    bool fillClockwise = true;

    // fillAmount clamped to 0..1; 1 for images that are not filled.
    float EffectiveFill() const;
};

}  // namespace engine

ARVELLE_ENUM(engine::Image::Type, "Simple", "Sliced", "Filled");
ARVELLE_ENUM(engine::Image::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180",
             "Radial360");
