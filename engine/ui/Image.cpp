#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

ARVELLE_REGISTER_TYPE(Image, Graphic);

void Image::Describe(Fields<Image>& f) {
    f("sprite", &Image::sprite)("imageType", &Image::imageType)("fillMethod", &Image::fillMethod)(
        "fillAmount", &Image::fillAmount)("fillOrigin", &Image::fillOrigin)("fillClockwise", &Image::fillClockwise);
}

float Image::EffectiveFill() const {
    if (imageType != Type::Filled) return 1;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace engine
