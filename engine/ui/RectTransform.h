// The transform of UI objects: anchors and pivot in the parent's rectangle,
// an anchored position and a size delta, on top of the ordinary transform.
//
// The rectangle of an object is worked out from its parent's: the anchors
// pick a point (or, when they differ, a stretched region) of the parent
// rectangle, sizeDelta adds to the stretched size and the pivot is the point
// of the rectangle that sits at anchoredPosition from the anchor reference.
// Layout writes the pivot's position into the local position, so world
// positions, corners and children follow; a local position changed from
// outside (a tween, SetPosition) is folded back into anchoredPosition at the
// next layout, so both ways of moving a UI object agree. Layout runs from the
// top of a tree down, handing each rectangle to the children (UiLayout keeps
// the order for the loaded scenes).
#pragma once

#include <optional>

#include "engine/base/Rect.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;

class RectTransform : public Transform {
    ARVELLE_TYPE(RectTransform, Transform)

public:
    RectTransform();
    ~RectTransform() override;

    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rectangle in this object's local space, the pivot at the origin.
    Rect GetRect() const;
    // Corners in world space: bottom left, top left, top right, bottom right.
    // Under a screen-overlay canvas world space is screen pixels.
    void GetWorldCorners(Vector3 out[4]);
    // The corners on the screen in pixels, in the same order. False for
    // world-space UI without a camera or partly behind it.
    bool GetScreenCorners(Vector2 out[4]);
    // Axis-aligned bounds of the screen corners.
    std::optional<Rect> GetScreenRect();
    // Whether a screen point lies inside the (possibly rotated) rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint);

    // Sets sizeDelta so that the rectangle gets `size` along the axis with
    // the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Lays out this object and its RectTransform ancestors now.
    void UpdateLayout();
    // Lays out a whole subtree, parents before children.
    static void LayoutTree(Transform& root);

protected:
    // Laid out as soon as the object is active, so that code moving it in its
    // first frame starts from the authored place.
    void OnEnable() override { UpdateLayout(); }

private:
    friend class UiLayout;

    Vector2 ParentSize() const;
    // The rectangle for a parent rectangle (null without a UI parent) and the
    // screen-overlay root canvas on this object (null when there is none).
    Rect RectWithin(const Rect* parentRect, Canvas* overlay) const;
    // Lays out this object alone and returns its rectangle afterwards.
    Rect ApplyLayout(const Rect* parentRect, Canvas* overlay);
    static void LayoutBelow(Transform& t, const Rect* parentRect);

    // The local position layout last wrote, to tell outside moves apart.
    Vector2 appliedPosition_{0, 0};
    bool positionDriven_ = false;
};

}  // namespace engine
