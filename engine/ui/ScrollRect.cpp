/*
 * Converts between a 0..1 scroll position and where the content lies in the viewport, one axis at
 * a time. The layout is the main source of truth: getters measure it afresh, and setters and drags
 * move the content's transform. Dragging turns the moved edge back into a position and goes
 * through SetNormalized, so both share one clamp.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"

namespace engine {

void ScrollRect::Describe(Fields<ScrollRect>& f) {
    ARVELLE_FIELDS(f, content, viewport, horizontal, vertical);
}

namespace {
struct Extent {
    float viewMin, viewSize, contentMin, contentSize;
};

// Content and viewport along one axis, in the viewport's local space.
Extent Measure(RectTransform& view, RectTransform& content, int axis) {
    view.UpdateLayout();
    Rect v = view.GetRect();
    Vector3 corners[4];
    content.GetWorldCorners(corners);
    // All four corners are needed: content rotated against the viewport may have its lowest value
    // at a different corner on each axis.
    float lo = INFINITY, hi = -INFINITY;
    for (auto& c : corners) {
        float value = view.InverseTransformPoint(c)[axis];
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
    return {v.Min()[axis], v.Size()[axis], lo, hi - lo};
}
}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(&GetTransform());
}

// Both axes use one rule: position p puts the content's minimum edge at
// viewMin - p * (contentSize - viewSize). Vertically that is 1 at the top, as
// the minimum edge is the bottom.
float ScrollRect::Normalized(int axis) {
    RectTransform* view = Viewport();
    RectTransform* c = content.Get();
    if (!view || !c) return normalized_[axis];
    Extent e = Measure(*view, *c, axis);
    float range = e.contentSize - e.viewSize;
    // With no range the division would blow up, so the last position set is returned instead.
    if (std::abs(range) < 1e-4f) return normalized_[axis];
    // With a viewport of 100, content of 300 and the content's edge 50 below the viewport's, this
    // is 50 / 200 = 0.25.
    return std::clamp((e.viewMin - e.contentMin) / range, 0.0f, 1.0f);
}

void ScrollRect::SetNormalized(int axis, float value) {
    // std::clamp lets NaN through, which would then end up in the content's position.
    if (!std::isfinite(value)) return;
    value = std::clamp(value, 0.0f, 1.0f);
    // Stored before the early return, so a position set without content can still be read back.
    normalized_[axis] = value;
    RectTransform* view = Viewport();
    RectTransform* c = content.Get();
    if (!view || !c) return;
    Extent e = Measure(*view, *c, axis);
    float wanted = e.viewMin - value * (e.contentSize - e.viewSize);
    Vector3 delta(0, 0, 0);
    delta[axis] = wanted - e.contentMin;
    // Subtracting the transformed origin leaves a pure offset, with the viewport's rotation and
    // scale but not its translation.
    Vector3 worldDelta = view->TransformPoint(delta) - view->TransformPoint({0, 0, 0});
    c->SetPosition(c->Position() + worldDelta);
    c->UpdateLayout();
}

float ScrollRect::VerticalNormalizedPosition() {
    return Normalized(1);
}
void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalized(1, value);
}
float ScrollRect::HorizontalNormalizedPosition() {
    return Normalized(0);
}
void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(0, value);
}

void ScrollRect::OnDrag(Vector2 screenDelta) {
    RectTransform* view = Viewport();
    RectTransform* c = content.Get();
    if (!view || !c) return;
    // Screen pixels are world units under an overlay canvas.
    Vector3 local = view->InverseTransformPoint(view->Position() + Vector3(screenDelta, 0)) -
                    view->InverseTransformPoint(view->Position());
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        // Measured per axis, because the previous pass may have moved the content.
        Extent e = Measure(*view, *c, axis);
        float range = e.contentSize - e.viewSize;
        if (range <= 0) continue;  // nothing to scroll
        // With a range of 200 and the content's edge 50 below the viewport's, a drag of +20 leaves
        // 30, giving position 0.15.
        float moved = e.contentMin + local[axis];
        SetNormalized(axis, (e.viewMin - moved) / range);
    }
}

}  // namespace engine
