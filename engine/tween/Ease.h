// Easing curves of the tween layer: each maps the linear progress of a tween
// (0 at its start, 1 at its end) to the share of the change it has made.
// OutQuad is the default of every tween except punches.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

enum class Ease : uint8_t { Linear, InQuad, OutQuad, InOutQuad, InSine, OutSine, InOutSine };

// Every curve passes through (0, 0) and (1, 1) exactly.
inline float ApplyEase(Ease ease, float t) {
    constexpr float kHalfPi = 1.57079632679f;
    constexpr float kPi = 3.14159265359f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InSine:
            return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return t >= 1.0f ? 1.0f : std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return t >= 1.0f ? 1.0f : 0.5f * (1.0f - std::cos(t * kPi));
    }
    return t;
}

}  // namespace engine
