// Delivers the primary pointer to the UI. At the start of every frame (input
// already sampled) it lays out the canvases, finds the topmost raycast target
// under the pointer and sends:
//   - pointer down to the nearest object, from the hit graphic up, with an
//     IPointerDownHandler;
//   - pointer up, on release, to the nearest IPointerUpHandler of the press;
//   - click, on release, to the nearest IPointerClickHandler when press and
//     release found the same one and the pointer was not dragging a
//     ScrollRect.
// "Topmost" follows the draw order of UiDrawList. It also installs the
// click-by-path handler behind Input::ClickObject for headless runs.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

class UiEventSystem {
public:
    // The raycast targets under a screen point, topmost first.
    static std::vector<SceneObject*> RaycastAll(Vector2 screenPoint);
    // The topmost raycast target under a screen point, or null.
    static SceneObject* Raycast(Vector2 screenPoint);

    // Clicks an object by path as a tap would: pointer down, up and click to
    // the nearest handlers from the object up. False when there is no such
    // active object, it sits under a group that lets hits through, or no
    // handler took the click (a non-interactable button does not).
    static bool ClickPath(const std::string& path);

    // Pointer movement, in pixels, after which a press on a scroll area is a
    // drag and no longer a click.
    static constexpr float kDragThreshold = 10;
};

}  // namespace engine
