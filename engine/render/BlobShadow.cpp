#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {

void BlobShadow::Describe(Fields<BlobShadow>& f) {
    ARVELLE_FIELDS(f, radius, opacity, groundHeight, fadeHeight);
}

BlobShadow::Spot BlobShadow::SpotAt(float y) const {
    const float height = std::max(0.0f, y - groundHeight);
    const float left = fadeHeight > 0 ? std::clamp(1 - height / fadeHeight, 0.0f, 1.0f) : 1.0f;
    if (left <= 0) return {};
    // Shrinks to half its size on the way up and fades out completely.
    return {radius * (0.5f + 0.5f * left), opacity * left};
}

}  // namespace engine
