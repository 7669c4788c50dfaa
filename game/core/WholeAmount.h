// Whole amounts of money, damage and bonus from the float values of the game:
// gates, pickups, blocks and rewards all turn their floats into integers here,
// so a huge, infinite or NaN value can never wrap into a negative amount.
#pragma once

#include <cstdint>

namespace Arvelle::core {

// Truncated toward zero, held inside the 32-bit range; NaN gives 0.
int32_t WholeAmount(double value);

// a + b held inside the 32-bit range instead of wrapping.
int32_t SaturatingAdd(int32_t a, int64_t b);

}  // namespace Arvelle::core
