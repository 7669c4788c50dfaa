// The primary pointer (the first touch or the left mouse button) and the keys
// (keyboard, or a phone's hardware buttons). Backends and input scripts report
// raw state with Set*; the frame loop samples it once per frame so that "went
// down" and "went up" hold for exactly one frame. Keys are told apart by the
// backend's key name ("Space", "A", "AC Back"); most callers only ask whether
// any key went down.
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

    // True in the frame after any key was pressed (a press and release
    // between two frames still counts).
    static bool AnyKeyWentDown();
    // True while at least one key is held.
    static bool AnyKeyHeld();
    static bool KeyHeld(const std::string& key);
    // True in the frame after this key was pressed.
    static bool KeyWentDown(const std::string& key);
    static void SetKey(const std::string& key, bool down);
    static void SetClickHandler(std::function<bool(const std::string&)> handler);

    // A raw change as reported through Set*, for a recorder that writes a
    // run's input down. Presses and releases of the pointer and of keys, and
    // pointer moves (a press or release that changes nothing is not told).
    struct Change {
        enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };
        Kind kind = Kind::PointerMove;
        Vector2 position{0, 0};  // pixels
        std::string key;
    };
    // One observer at a time; an empty function removes it.
    static void SetObserver(std::function<void(const Change&)> observer);

    static void SetPointer(bool down, Vector2 position);
    static void SetPointerPosition(Vector2 position);
    static void Sample();
    static void Reset();
};

}  // namespace engine
