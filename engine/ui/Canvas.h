// The root of a UI tree. A screen-overlay canvas covers the whole screen: its
// rectangle is the screen (divided by the scale factor of a CanvasScaler on
// the same object) and world positions below it are screen pixels. A
// world-space canvas keeps its own transform and size and is placed in the
// scene like any object (health bars, labels above characters) and reaches
// the screen through a camera.
//
// Canvases draw and receive pointer hits in order of sortingOrder, higher on
// top; a canvas nested in another belongs to its parent's layer unless it
// overrides the sorting.
#pragma once

#include <optional>

#include "engine/base/Rect.h"
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class Canvas : public Component {
    ARVELLE_TYPE(Canvas, Component)
public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Nested canvases only: use this canvas's sortingOrder instead of the
    // enclosing canvas's.
    bool overrideSorting = false;
    // World-space canvases: the camera that shows them on the screen; the
    // main camera when not set.
    Ref<Camera> worldCamera;

    // The outermost enabled canvas above (or at) this one.
    Canvas& RootCanvas();
    bool IsRootCanvas() const;
    // This canvas when it is enabled, a root and a screen overlay; else null.
    Canvas* AsOverlayRoot();
    // The overlay root canvas on this very object, if there is one.
    static Canvas* OverlayRootOn(const SceneObject& object);
    // Overlay for canvases whose root renders as a screen overlay.
    bool IsScreenOverlay();
    // Sorting order of the layer this canvas draws in.
    int EffectiveSortingOrder();
    // The CanvasScaler factor of the root canvas, 1 without a scaler.
    float ScaleFactor();
    // The canvas rectangle in screen pixels (overlay canvases), or in the
    // canvas's own local units (world-space canvases).
    Rect PixelRect();

    // Lays out every UI tree of the loaded scenes now: rectangles and the
    // positions they drive.
    static void ForceUpdateCanvases();

    // The camera that puts this canvas on the screen: the root canvas's
    // worldCamera, else the main camera; null for overlay canvases.
    Camera* ScreenCamera();
    // A world point of this canvas's UI in screen pixels; none for a point
    // behind the camera or without a camera.
    std::optional<Vector2> WorldToScreen(const Vector3& world);
    // The same for UI that no canvas holds (labels on plain objects), through
    // the main camera.
    static std::optional<Vector2> WorldToScreenMain(const Vector3& world);

protected:
    // Torn down before it is freed, and GetComponent no longer finds it:
    // the layout's list, which keeps the canvas of each UI object, is made
    // again.
    void OnDestroy() override;
};

}  // namespace engine

ARVELLE_ENUM(engine::Canvas::RenderMode, "ScreenSpaceOverlay", "WorldSpace");
