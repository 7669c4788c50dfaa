// Whole amounts from floats and saturating adds: nothing wraps, NaN is 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/core/WholeAmount.h"

using namespace Arvelle::core;

TEST(WholeAmount, TruncatesTowardZeroAndSaturates) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int32_t whole;
    };
    // 2147483647.9 is above the largest int32_t but truncates to exactly that value, and
    // -2147483648.0 is the smallest one itself, so both sit right on the edge of saturation.
    const Case cases[] = {
        {12.7, 12},           {-12.7, -12},          {0.8, 0},    {-0.8, 0},    {2.9, 2},
        {1e12, kMax},         {-1e12, kMin},         {inf, kMax}, {-inf, kMin}, {std::nan(""), 0},
        {2147483647.9, kMax}, {-2147483648.0, kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(WholeAmount(c.value), c.whole) << c.value;
}

TEST(WholeAmount, AddsSaturateAtBothEnds) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t a;
        // The addend is 64 bits wide, so it can lie far outside the range of the result.
        int64_t b;
        int32_t sum;
    };
    // Only the final sum is limited: 2147483647 plus -2147483648 is -1, although both operands are
    // extremes. The int64_t limits check that the addend is not cut down to 32 bits first.
    const Case cases[] = {
        {5, 7, 12},
        {kMax - 1, 5, kMax},
        {kMin + 1, -5, kMin},
        {kMax, kMin, -1},
        {0, std::numeric_limits<int64_t>::max(), kMax},
        {0, std::numeric_limits<int64_t>::min(), kMin},
    };
    for (const Case& c : cases) EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}
