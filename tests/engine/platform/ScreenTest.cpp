/*
 * Exercises the static Screen state together with the harness that sets it up and the Input that
 * reads positions against it. Values set in one test would reach the next, so each test builds its
 * own Harness and expects the defaults again. Within a test a value holds until a setter,
 * ClearSafeArea or Engine::Reset replaces it.
 */
#include <gtest/gtest.h>

#include "engine/harness/Harness.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

using namespace engine;

TEST(Screen, SafeAreaIsTheWholeScreenUntilSet) {
    Harness h;
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1080, 1920}));
    Screen::SetSize(1080, 2340);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1080, 2340}));

    Screen::SetSafeArea({0, 80, 1080, 2180});
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 80, 1080, 2180}));
    // A set safe area stays as given when the size changes (rotation reports both).
    Screen::SetSize(2340, 1080);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 80, 1080, 2180}));
    Screen::ClearSafeArea();
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 2340, 1080}));
}

TEST(Screen, RefreshRateAndDensityDefaultsAndReset) {
    Harness h;
    EXPECT_EQ(Screen::RefreshRate(), 60);
    Screen::SetRefreshRate(120);
    Screen::SetDpi(420);
    Screen::SetSafeArea({10, 10, 100, 100});
    EXPECT_EQ(Screen::RefreshRate(), 120);
    EXPECT_EQ(Screen::Dpi(), 420.0f);
    Screen::SetRefreshRate(0);  // a display that reports no rate
    EXPECT_EQ(Screen::RefreshRate(), 0);

    Engine::Reset();
    EXPECT_EQ(Screen::RefreshRate(), 60);
    EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1080, 1920}));
}

TEST(Screen, RejectsImpossibleValues) {
    Harness h;
    EXPECT_THROW(Screen::SetSize(0, 100), std::invalid_argument);
    EXPECT_THROW(Screen::SetSafeArea({0, 0, -1, 10}), std::invalid_argument);
    EXPECT_THROW(Screen::SetRefreshRate(-60), std::invalid_argument);
    // The refused SetSize must leave the old width in place rather than store part of the bad
    // size.
    EXPECT_EQ(Screen::Width(), 1080);
}

TEST(Screen, HarnessPointerUsesTheScreenSize) {
    Harness h;
    Screen::SetSize(1000, 2000);
    // Pointer positions are given as fractions of the screen: 0.5 of 1000 and 0.25 of 2000 both
    // come to 500.
    h.PointerDown(0.5f, 0.25f);
    h.Step();
    EXPECT_EQ(Input::PointerPosition(), (Vector2{500, 500}));
}
