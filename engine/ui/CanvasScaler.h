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

private:
    float Compute(float screenWidth, float screenHeight) const;

    // The layout asks for every overlay canvas twice a frame: the logarithms
    // are worked out again only when one of the inputs changed.
    struct Inputs {
        ScaleMode mode;
        float scaleFactor;
        Vector2 referenceResolution;
        float matchWidthOrHeight;
        float screenWidth;
        float screenHeight;
    };
    mutable Inputs lastInputs_{};
    mutable float lastFactor_ = 0;  // 0: nothing worked out yet
};

}  // namespace engine

ARVELLE_ENUM(engine::CanvasScaler::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
