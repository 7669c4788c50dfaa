/*
 * Lists the image's fields for reflection and works out what fraction of the image is to be shown.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {

void Image::Describe(Fields<Image>& f) {
    ARVELLE_FIELDS(f, sprite, imageType, fillMethod, fillAmount, fillOrigin, fillClockwise);
}

float Image::EffectiveFill() const {
    if (imageType != Type::Filled) return 1;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace engine
