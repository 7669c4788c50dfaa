// The primary pointer: the first touch or the left mouse button. Backends and
// input scripts report raw state with Set*; the frame loop samples it once per
// frame so that "went down" and "went up" hold for exactly one frame.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/platform/Screen.h"

namespace engine {

class Input {
public:
    static bool PointerWentDown();
    static bool PointerWentUp();
    static bool PointerHeld();
    // Pixels, origin at the bottom left of the screen.
    static Vector2 PointerPosition();

    // Clicks the UI object at a path ("Canvas/Start/Button") as a tap would;
    // the UI module installs the handler. False when nothing was clicked.
    static bool ClickObject(const std::string& path);
    static void SetClickHandler(std::function<bool(const std::string&)> handler);

    static void SetPointer(bool down, Vector2 position);
    static void SetPointerPosition(Vector2 position);
    static void Sample();
    static void Reset();
};

}  // namespace engine
