// The in-game debug console: an overlay above every canvas that lists the
// registered debug options (engine/base/DebugOptions) as one tab per
// category and one button per option, and a page of the profiler's phase
// times of the last second. A developer opens and closes it with F1 or the
// backquote key; a phone tester with three quick taps in the top-left
// corner of the screen. Debug builds only; the options stay pressable by
// the input script in every build.
#pragma once

#include <string>

#include "engine/base/Math.h"

namespace engine {

class DebugConsole {
public:
    static constexpr const char* kObjectName = "DebugConsole";
    static constexpr const char* kProfilerPage = "Profiler";
    // Taps of the opening gesture, how quickly and how close to the corner
    // (a share of the screen's shorter side).
    static constexpr int kCornerTaps = 3;
    static constexpr double kCornerTapSeconds = 1.5;
    static constexpr float kCornerSize = 0.12f;

    static void Open();
    static void Close();
    static void Toggle();
    static bool IsOpen();

    // A category's buttons, or the profiler page.
    static void ShowPage(const std::string& page);
    static const std::string& Page();

    static bool IsInCorner(Vector2 screenPoint);
    // What the profiler page reads: one line per phase, the frame last.
    static std::string ProfilerText();

    // Opens or closes on the key or gesture and refreshes the profiler page
    // (called once per frame).
    static void Update();
    static void Reset();
};

}  // namespace engine
