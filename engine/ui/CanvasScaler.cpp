#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Fields.h"

namespace engine {

void CanvasScaler::Describe(Fields<CanvasScaler>& f) {
    ARVELLE_FIELDS(f, uiScaleMode, scaleFactor, referenceResolution, matchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    // Compared bit for bit, so a value that compares equal but is not the
    // same (-0, NaN) is worked out afresh.
    const Inputs inputs{uiScaleMode,        scaleFactor, referenceResolution,
                        matchWidthOrHeight, screenWidth, screenHeight};
    if (lastFactor_ > 0 && std::memcmp(&inputs, &lastInputs_, sizeof(Inputs)) == 0)
        return lastFactor_;
    lastInputs_ = inputs;
    lastFactor_ = Compute(screenWidth, screenHeight);
    return lastFactor_;
}

float CanvasScaler::Compute(float screenWidth, float screenHeight) const {
    float factor = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
        // A zero or negative reference size cannot be matched; fall back to 1.
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 ||
            screenHeight <= 0)
            return 1;
        float logW = std::log2(screenWidth / referenceResolution.x);
        float logH = std::log2(screenHeight / referenceResolution.y);
        float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        factor = std::exp2(logW + (logH - logW) * t);
    }
    return factor > 0 && std::isfinite(factor) ? factor : 1;
}

}  // namespace engine
