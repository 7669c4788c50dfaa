#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "engine/base/Random.h"
#include "engine/harness/Harness.h"

using engine::Random;

namespace {

// Seeds whose first draw from the generator is the highest and the lowest
// 24-bit value, so the first Value() is exactly 1 and exactly 0.
constexpr uint64_t kSeedFirstValueOne = 3138459;
constexpr uint64_t kSeedFirstValueZero = 5322908;

// A mix of every kind of draw, from the generator's current state.
std::vector<float> Sequence() {
    std::vector<float> out;
    for (int i = 0; i < 10; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-3.0f, 3.0f));
        out.push_back(Random::Value());
    }
    return out;
}

std::vector<float> Draws(uint64_t seed) {
    Random::InitState(seed);
    return Sequence();
}

}  // namespace

TEST(Random, IntRangeExcludesTheUpperBound) {
    struct Case {
        int min, max;
        std::set<int> all;  // every value the range can give, when small
    };
    const Case cases[] = {
        {0, 1, {0}},
        {0, 3, {0, 1, 2}},
        {-5, -2, {-5, -4, -3}},
        {4, 4, {4}},  // equal bounds give the lower one
        {7, 3, {7}},  // so do reversed ones
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), {}},
    };
    Random::InitState(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ", " + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) {
            int v = Random::Range(c.min, c.max);
            if (c.min < c.max) {
                EXPECT_GE(v, c.min);
                EXPECT_LT(v, c.max);
            }
            seen.insert(v);
        }
        if (!c.all.empty()) {
            EXPECT_EQ(seen, c.all);
        }
    }
}

TEST(Random, FloatRangeIncludesBothEnds) {
    const float lowest = std::numeric_limits<float>::lowest();
    const float highest = std::numeric_limits<float>::max();
    struct Case {
        float min, max;
    };
    // Ends that single-precision arithmetic would miss or overshoot, and a
    // range wider than a float can hold.
    const Case cases[] = {{0.1f, 0.7f}, {-1.3f, 2.9f},     {-5.1f, -0.2f}, {1e-3f, 123.456f},
                          {2.5f, 2.5f}, {lowest, highest}, {0.0f, 1e30f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ", " + std::to_string(c.max));
        Random::InitState(kSeedFirstValueOne);
        EXPECT_EQ(Random::Range(c.min, c.max), c.max);
        Random::InitState(kSeedFirstValueZero);
        EXPECT_EQ(Random::Range(c.min, c.max), c.min);
        for (int i = 0; i < 500; ++i) {
            float v = Random::Range(c.min, c.max);
            EXPECT_GE(v, c.min);
            EXPECT_LE(v, c.max);
        }
    }
}

TEST(Random, ValueCoversTheClosedUnitInterval) {
    Random::InitState(kSeedFirstValueOne);
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::InitState(kSeedFirstValueZero);
    EXPECT_EQ(Random::Value(), 0.0f);
    float low = 1, high = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Spread over the interval, not stuck in a corner of it.
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}

TEST(Random, ASeedReproducesTheSequence) {
    EXPECT_EQ(Draws(42), Draws(42));
    EXPECT_NE(Draws(42), Draws(43));
}

TEST(Random, BootSeedsTheGenerator) {
    auto afterBoot = [](uint64_t seed) {
        engine::HarnessOptions options;
        options.seed = seed;
        engine::Harness h(options);
        return Sequence();
    };
    EXPECT_EQ(afterBoot(1234), afterBoot(1234));
    EXPECT_NE(afterBoot(1234), afterBoot(1235));
}
