#include "game/core/WholeAmount.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Arvelle::core {

int32_t WholeAmount(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // Clamped before the cast: casting an out-of-range double is undefined.
    return static_cast<int32_t>(std::trunc(std::clamp(value, lo, hi)));
}

int32_t SaturatingAdd(int32_t a, int64_t b) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // b itself may be near the 64-bit limits; clamp it first so the sum cannot overflow.
    return static_cast<int32_t>(
        std::clamp<int64_t>(a + std::clamp<int64_t>(b, 2 * lo, 2 * hi), lo, hi));
}

}  // namespace Arvelle::core
