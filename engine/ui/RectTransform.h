// The transform of UI objects: anchors and pivot in the parent's rectangle,
// an anchored position and a size delta, on top of the ordinary transform.
#pragma once

#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    const TypeInfo* GetTypeInfo() const override;
};

}  // namespace engine
