/*
 * Works out UI rectangles from anchors, pivot and size and writes the resulting places into the
 * transforms. GetRect only calculates, climbing through the parents, while ApplyLayout also moves
 * the object and returns the rectangle its children need. UpdateLayout applies that along one
 * chain of ancestors and LayoutTree over a subtree, both from the parent down. The corner and hit
 * queries refresh their own chain first and then project to the screen.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Looks at the direct parent alone: an ordinary transform in between ends the chain of rectangles,
// even with a RectTransform further up.
RectTransform* ParentRect(const Transform& t) {
    Transform* parent = t.GetParent();
    return parent && parent->IsRect() ? static_cast<RectTransform*>(parent) : nullptr;
}

bool InsideQuad(const Vector2 q[4], Vector2 p) {
    // Inside when p is on the same side of every edge (either winding); a
    // rectangle of zero area contains nothing.
    float area = 0;
    for (int i = 0; i < 4; ++i) area += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    if (std::abs(area) < 1e-6f) return false;
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = q[i], b = q[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // Values within 1e-4 count for neither side, so a point on an edge is inside.
        if (cross > 1e-4f) anyPositive = true;
        if (cross < -1e-4f) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}
}  // namespace

RectTransform::RectTransform() {
    rect_ = true;
    SceneObject::StructureChanged();
    UiStructureChanged();
}

RectTransform::~RectTransform() {
    // The layout's list may hold this transform.
    SceneObject::StructureChanged();
    UiStructureChanged();
}

void RectTransform::Describe(Fields<RectTransform>& f) {
    ARVELLE_FIELDS(f, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

Vector2 RectTransform::ParentSize() const {
    if (RectTransform* parent = ParentRect(*this)) return parent->GetRect().Size();
    return {0, 0};
}

Rect RectTransform::RectWithin(const Rect* parentRect, Canvas* overlay) const {
    Vector2 size;
    if (overlay) {
        // The size is in canvas units: a 1920 x 1080 screen at scale 2 gives 960 x 540.
        float s = overlay->ScaleFactor();
        size =
            Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / s;
    } else if (parentRect) {
        // Equal anchors leave just sizeDelta; anchors 0 and 1 in a width of 200 with a sizeDelta
        // of -20 give 180.
        size = parentRect->Size() * (anchorMax - anchorMin) + sizeDelta;
    } else {
        // A world-space root (or a lone UI object): its own size.
        size = sizeDelta;
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::GetRect() const {
    // Tested before the parent, because an overlay root fills the screen whatever it hangs under.
    if (Canvas* overlay = Canvas::OverlayRootOn(Owner())) return RectWithin(nullptr, overlay);
    if (RectTransform* parent = ParentRect(*this)) {
        const Rect parentRect = parent->GetRect();
        return RectWithin(&parentRect, nullptr);
    }
    return RectWithin(nullptr, nullptr);
}

Rect RectTransform::ApplyLayout(const Rect* parentRect, Canvas* overlay) {
    if (overlay) {
        // The overlay root covers the screen: world units are pixels below it.
        float s = overlay->ScaleFactor();
        Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
        sizeDelta = screen / s;
        Vector3 position(pivot.x * screen.x, pivot.y * screen.y, 0);
        // Under a parent the world pose is set, so that the parent's own offset or rotation does
        // not shift the canvas.
        if (GetParent()) {
            SetPositionAndRotation(position, math::Identity());
        } else {
            SetLocalPosition(position);
            SetLocalRotation(math::Identity());
        }
        SetLocalScale({s, s, 1});
        // Forgets the last written position, so a later layout under a parent does not take this
        // placement for an outside move.
        positionDriven_ = false;
        return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
    }
    if (!parentRect) {
        positionDriven_ = false;
        return RectWithin(nullptr, nullptr);
    }
    Vector3 local = LocalPosition();
    // Has to run before the target is computed, or the move would be overwritten: with (10, 0)
    // applied and (15, 0) found, anchoredPosition.x grows by 5. The flag keeps a first layout from
    // reading the initial local position as a move.
    if (positionDriven_ && (local.x != appliedPosition_.x || local.y != appliedPosition_.y))
        anchoredPosition += Vector2(local.x, local.y) - appliedPosition_;
    Vector2 anchorPoint = anchorMin + (anchorMax - anchorMin) * pivot;
    // In a parent spanning -100 to 100, anchors of 1 and an anchoredPosition of -10 put the pivot
    // at x = 90.
    Vector2 target = parentRect->Min() + parentRect->Size() * anchorPoint + anchoredPosition;
    SetLocalPosition({target.x, target.y, local.z});
    appliedPosition_ = target;
    positionDriven_ = true;
    return RectWithin(parentRect, nullptr);
}

void RectTransform::UpdateLayout() {
    std::vector<RectTransform*> chain;
    for (RectTransform* t = this; t; t = ParentRect(*t)) chain.push_back(t);
    Rect rect;
    const Rect* parentRect = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // From the second step on parentRect points at rect itself; the parent's values are read
        // before the assignment replaces them.
        rect = (*it)->ApplyLayout(parentRect, Canvas::OverlayRootOn((*it)->Owner()));
        parentRect = &rect;
    }
}

void RectTransform::LayoutBelow(Transform& t, const Rect* parentRect) {
    Rect rect;
    const Rect* own = nullptr;
    if (t.IsRect()) {
        auto& rt = static_cast<RectTransform&>(t);
        rect = rt.ApplyLayout(parentRect, Canvas::OverlayRootOn(rt.Owner()));
        own = &rect;
    }
    // An ordinary transform hands down null, so a RectTransform below it is laid out as a root
    // with its own size.
    for (auto& child : t.Owner().Children()) LayoutBelow(child->GetTransform(), own);
}

void RectTransform::LayoutTree(Transform& root) {
    // The root's own parent rectangle, as a layout of the whole scene would
    // have handed it down.
    RectTransform* parent = root.IsRect() ? ParentRect(root) : nullptr;
    if (!parent) return LayoutBelow(root, nullptr);
    // The ancestors are only measured here, not moved.
    const Rect parentRect = parent->GetRect();
    LayoutBelow(root, &parentRect);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) {
    UpdateLayout();
    Rect r = GetRect();
    out[0] = TransformPoint({r.XMin(), r.YMin(), 0});
    out[1] = TransformPoint({r.XMin(), r.YMax(), 0});
    out[2] = TransformPoint({r.XMax(), r.YMax(), 0});
    out[3] = TransformPoint({r.XMax(), r.YMin(), 0});
}

bool RectTransform::GetScreenCorners(Vector2 out[4]) {
    Vector3 world[4];
    GetWorldCorners(world);
    Canvas* canvas = Owner().GetComponentInParent<Canvas>(true);
    for (int i = 0; i < 4; ++i) {
        auto p = canvas ? canvas->WorldToScreen(world[i]) : Canvas::WorldToScreenMain(world[i]);
        // One corner that cannot be projected fails the whole call, and out may then be partly
        // written.
        if (!p) return false;
        out[i] = *p;
    }
    return true;
}

std::optional<Rect> RectTransform::GetScreenRect() {
    Vector2 c[4];
    if (!GetScreenCorners(c)) return std::nullopt;
    Vector2 lo = c[0], hi = c[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, c[i]);
        hi = glm::max(hi, c[i]);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) {
    Vector2 c[4];
    if (!GetScreenCorners(c)) return false;
    return InsideQuad(c, screenPoint);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 parent = ParentSize();
    // Solves the stretched size for sizeDelta: 300 in a parent of 200 with anchors 0 and 1 gives
    // 100. Without a UI parent the parent size is zero and sizeDelta becomes the size itself.
    sizeDelta[i] = size - parent[i] * (anchorMax[i] - anchorMin[i]);
}

}  // namespace engine
