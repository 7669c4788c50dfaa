// Scales a screen-overlay canvas for the device: either a constant factor, or
// a factor that maps a reference resolution onto the screen, matching its
// width, its height, or a blend of the two (logarithmic, so that a screen
// twice as wide and half as tall as the reference keeps scale 1 at 0.5).
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class CanvasScaler : public Component {
    ARVELLE_TYPE(CanvasScaler, Component)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0;

    // The factor for a screen of the given pixel size; always above zero.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
};

}  // namespace engine

ARVELLE_ENUM(engine::CanvasScaler::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
