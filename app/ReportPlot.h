// Draws a level report (LevelReport::ToJson) as a PNG plot with cairo: one
// bar per level for the money earned in it (coloured by its result), and one
// line per upgradable stat for the price of its next level as that level's
// start screen showed it, so one sees whether a level pays for the upgrades
// the player meets. Axes with ticks, labels, a title and a legend.
#pragma once

#include <string>

#include "engine/base/DataFile.h"

namespace app {

class ReportPlot {
public:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 700;

    // False with `error` set when the file cannot be written.
    static bool WriteFile(const std::string& path, const engine::Json& report, std::string& error);

    // A round step for about `ticks` ticks up to `top`: 1, 2 or 5 times a
    // power of ten.
    static double TickStep(double top, int ticks);
};

}  // namespace app
