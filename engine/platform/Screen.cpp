/*
 * Keeps the display's figures in one function-local State that the getters read and the setters
 * change after checking their input, so a rejected value throws and leaves the old one in place.
 * The safe area is an optional: while it is empty, SafeArea works the rectangle out from the
 * current size, so it follows SetSize.
 */
#include "engine/platform/Screen.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/base/StaticState.h"

namespace engine {

namespace {

struct State {
    int width = 1080;
    int height = 1920;
    std::optional<Rect> safeArea;
    int refreshRate = 60;
    float dpi = 96;
};

State& state() {
    static State s;
    return s;
}

// The initialiser runs for its side effect: it registers Reset with StaticState before main code
// uses the screen.
const bool kResetRegistered = StaticState::OnReset(ResetStage::Platform, [] { Screen::Reset(); });

}  // namespace

int Screen::Width() {
    return state().width;
}
int Screen::Height() {
    return state().height;
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Screen::SetSize: the size must be positive, got " +
                                    std::to_string(width) + " x " + std::to_string(height));
    state().width = width;
    state().height = height;
}

Rect Screen::SafeArea() {
    auto& s = state();
    if (s.safeArea) return *s.safeArea;
    return Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const Rect& area) {
    if (area.width < 0 || area.height < 0)
        throw std::invalid_argument("Screen::SetSafeArea: width and height must not be negative");
    state().safeArea = area;
}

void Screen::ClearSafeArea() {
    state().safeArea.reset();
}

int Screen::RefreshRate() {
    return state().refreshRate;
}

void Screen::SetRefreshRate(int hertz) {
    if (hertz < 0)
        throw std::invalid_argument("Screen::SetRefreshRate: a rate must not be negative, got " +
                                    std::to_string(hertz));
    state().refreshRate = hertz;
}

float Screen::Dpi() {
    return state().dpi;
}

void Screen::SetDpi(float dpi) {
    // Written as a negated comparison so that NaN, which fails >= 0, is rejected too.
    if (!(dpi >= 0))
        throw std::invalid_argument("Screen::SetDpi: the density must not be negative");
    state().dpi = dpi;
}

void Screen::Reset() {
    // Assigning a fresh State also empties the safe area and returns the density to 96.
    state() = State{};
}

}  // namespace engine
