#include "engine/ui/Canvas.h"

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Canvas::WorldToScreen& projector() {
    static Canvas::WorldToScreen p;
    return p;
}
}  // namespace

ARVELLE_REGISTER_TYPE(Canvas, Component);

void Canvas::Describe(Fields<Canvas>& f) {
    f("renderMode", &Canvas::renderMode)("sortingOrder", &Canvas::sortingOrder)("overrideSorting",
                                                                                &Canvas::overrideSorting);
}

Canvas& Canvas::RootCanvas() {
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

bool Canvas::IsScreenOverlay() { return RootCanvas().renderMode == RenderMode::ScreenSpaceOverlay; }

int Canvas::EffectiveSortingOrder() {
    for (SceneObject* o = &Owner(); o; o = o->GetParent()) {
        Canvas* c = o->GetComponent<Canvas>();
        if (!c || !c->IsEnabled()) continue;
        if (c->overrideSorting || c->IsRootCanvas()) return c->sortingOrder;
    }
    return sortingOrder;
}

float Canvas::ScaleFactor() {
    Canvas& root = RootCanvas();
    CanvasScaler* scaler = root.Owner().GetComponent<CanvasScaler>();
    if (!scaler || !scaler->IsEnabled() || root.renderMode != RenderMode::ScreenSpaceOverlay) return 1;
    return scaler->ComputeScaleFactor(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

Rect Canvas::PixelRect() {
    if (IsScreenOverlay() && IsRootCanvas())
        return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    if (auto* rt = dynamic_cast<RectTransform*>(&GetTransform())) {
        if (IsScreenOverlay()) {
            if (auto r = rt->GetScreenRect()) return *r;
        }
        return rt->GetRect();
    }
    return {};
}

void Canvas::ForceUpdateCanvases() {
    SceneManager::ForEachScene([](Scene& scene) {
        for (auto& root : scene.Roots())
            if (!root->IsDestroyPending()) RectTransform::LayoutTree(root->GetTransform());
    });
}

void Canvas::SetWorldToScreenProjector(WorldToScreen p) { projector() = std::move(p); }

std::optional<Vector2> Canvas::ProjectToScreen(const Vector3& world) {
    if (!projector()) return std::nullopt;
    return projector()(world);
}

}  // namespace engine
