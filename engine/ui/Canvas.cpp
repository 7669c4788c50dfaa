/*
 * Answers canvas questions by walking up the SceneObject parents. Disabled canvases above are
 * passed over, and the outermost enabled one decides render mode, camera and scale for all
 * canvases nested in it. Creating or destroying a canvas reports a structure change, as either can
 * alter those answers.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {
std::optional<Vector2> Project(Camera* camera, const Vector3& world) {
    if (!camera) return std::nullopt;
    Vector3 p = camera->WorldToScreenPoint(world);
    // Written as a negated test so that a NaN depth is rejected along with zero and negative ones.
    if (!(p.z > 0)) return std::nullopt;
    return Vector2(p.x, p.y);
}
}  // namespace

Canvas::Canvas() {
    SceneObject::StructureChanged();
    Transform::UiStructureChanged();
}

Canvas::~Canvas() {
    // The layout's list may hold this canvas.
    SceneObject::StructureChanged();
    Transform::UiStructureChanged();
}

void Canvas::OnDestroy() {
    Transform::UiStructureChanged();
}

void Canvas::Describe(Fields<Canvas>& f) {
    ARVELLE_FIELDS(f, renderMode, sortingOrder, overrideSorting, worldCamera);
}

Canvas& Canvas::RootCanvas() {
    // The walk does not stop at the first match: each enabled canvas higher up replaces the last,
    // leaving the outermost. With none above, this canvas is returned, even when it is disabled
    // itself.
    Canvas* root = this;
    for (SceneObject* o = Owner().GetParent(); o; o = o->GetParent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->IsEnabled()) root = c;
    return *root;
}

bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = Owner().GetParent(); o; o = o->GetParent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->IsEnabled()) return false;
    return true;
}

Canvas* Canvas::AsOverlayRoot() {
    // The mode first: world-space canvases sit deep in the scene, and telling
    // whether one is a root walks every ancestor.
    if (renderMode != RenderMode::ScreenSpaceOverlay || !IsEnabled()) return nullptr;
    return IsRootCanvas() ? this : nullptr;
}

Canvas* Canvas::OverlayRootOn(const SceneObject& object) {
    Canvas* c = object.GetComponent<Canvas>();
    return c ? c->AsOverlayRoot() : nullptr;
}

bool Canvas::IsScreenOverlay() {
    // A nested canvas's own renderMode has no say here; the root's counts.
    return RootCanvas().renderMode == RenderMode::ScreenSpaceOverlay;
}

int Canvas::EffectiveSortingOrder() {
    for (SceneObject* o = &Owner(); o; o = o->GetParent()) {
        Canvas* c = o->GetComponent<Canvas>();
        if (!c || !c->IsEnabled()) continue;
        // The nearest enabled canvas that overrides sorting or is a root decides. A canvas of
        // order 5 inside a root of order 2 gives 2, or 5 once it overrides.
        if (c->overrideSorting || c->IsRootCanvas()) return c->sortingOrder;
    }
    // Reached when no enabled canvas was found on this object or above it.
    return sortingOrder;
}

float Canvas::ScaleFactor() {
    Canvas& root = RootCanvas();
    CanvasScaler* scaler = root.Owner().GetComponent<CanvasScaler>();
    // Only a scaler on the root's own object counts, and only in overlay mode.
    if (!scaler || !scaler->IsEnabled() || root.renderMode != RenderMode::ScreenSpaceOverlay)
        return 1;
    return scaler->ComputeScaleFactor(static_cast<float>(Screen::Width()),
                                      static_cast<float>(Screen::Height()));
}

Rect Canvas::PixelRect() {
    // An overlay root is the screen itself, whatever its transform holds. A nested overlay canvas
    // uses its screen rectangle and falls back to the local one when there is none. An object
    // without a RectTransform gives an empty rectangle.
    if (IsScreenOverlay() && IsRootCanvas())
        return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    if (GetTransform().IsRect()) {
        auto* rt = static_cast<RectTransform*>(&GetTransform());
        if (IsScreenOverlay()) {
            if (auto r = rt->GetScreenRect()) return *r;
        }
        return rt->GetRect();
    }
    return {};
}

void Canvas::ForceUpdateCanvases() {
    UiLayout::Run();
}

Camera* Canvas::ScreenCamera() {
    Canvas& root = RootCanvas();
    if (root.renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = root.worldCamera.Get()) return c;
    return Camera::Main();
}

std::optional<Vector2> Canvas::WorldToScreen(const Vector3& world) {
    // Overlay positions are pixels already, so z is dropped and no camera is needed.
    if (IsScreenOverlay()) return Vector2(world.x, world.y);
    return Project(ScreenCamera(), world);
}

std::optional<Vector2> Canvas::WorldToScreenMain(const Vector3& world) {
    return Project(Camera::Main(), world);
}

}  // namespace engine
