// The display the game draws on: its size in pixels, the safe area (the part
// not covered by notches, rounded corners or system bars), the refresh rate of
// the current mode and the pixel density. The window backend and the command
// line report these through the setters; tests set them directly. Pixel
// coordinates have their origin at the bottom left, as pointer positions do.
#pragma once

#include "engine/base/Rect.h"

namespace engine {

class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);

    // The whole screen until a safe area is set; once set it stays as given
    // (also across size changes) until ClearSafeArea.
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);
    static void ClearSafeArea();

    // Hz of the current display mode; 0 when the display reports none.
    static int RefreshRate();
    static void SetRefreshRate(int hertz);

    // Dots per inch; 0 when unknown.
    static float Dpi();
    static void SetDpi(float dpi);

    // Back to a 1080 x 1920 full-screen safe area at 60 Hz.
    static void Reset();
};

}  // namespace engine
