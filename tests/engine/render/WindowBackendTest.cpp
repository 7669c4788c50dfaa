#include <gtest/gtest.h>

#include "engine/render/WindowBackend.h"

using engine::WindowBackend;

TEST(WindowBackend, FramesFollowTheDisplayUnlessTheGameAsksForFewer) {
    const struct {
        int target, screenRate, displayHz;
        bool vsync;
        int pacing;  // 0: the swap paces
    } cases[] = {
        // The game's default target copies the screen's reported rate.
        {60, 60, 60, true, 0},
        {60, 60, 120, true, 0},   // a 120 Hz display runs at 120
        {0, 60, 144, true, 0},    // no target
        {30, 60, 60, true, 30},   // fewer frames on purpose
        {240, 60, 120, true, 0},  // more than the display can show
        {30, 60, 0, true, 30},    // display rate unknown
        // Without vertical sync the limiter paces.
        {60, 60, 120, false, 60},
        {0, 60, 75, false, 75},
        {0, 60, 0, false, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowBackend::PacingRate(c.target, c.screenRate, c.displayHz, c.vsync), c.pacing)
            << "target " << c.target << " screen " << c.screenRate << " display " << c.displayHz
            << (c.vsync ? " vsync" : "");
}
