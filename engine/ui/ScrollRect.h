// A scrolling area: a content rectangle moved inside a viewport rectangle.
// The normalized positions say where the content is: vertically 1 shows its
// top edge at the viewport's top, 0 its bottom edge at the viewport's bottom;
// horizontally 0 shows its left edge, 1 its right edge. Setting a position
// clamps it to 0..1; dragging with the pointer moves the content within the
// same limits.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component {
    ARVELLE_TYPE(ScrollRect, Component)
public:
    Ref<RectTransform> content;
    // The visible area; the scroll rect's own rectangle when not set.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;

    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value);
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value);

    // Moves the content by a pointer movement in screen pixels, along the
    // enabled axes, kept within the scroll limits.
    void OnDrag(Vector2 screenDelta);

private:
    RectTransform* Viewport() const;
    float Normalized(int axis);
    void SetNormalized(int axis, float value);

    // Remembered for content that exactly fits the viewport, where the
    // position cannot be read back from the layout.
    Vector2 normalized_{0, 1};
};

}  // namespace engine
