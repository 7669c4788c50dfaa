#include "engine/base/Random.h"

#include <algorithm>
#include <random>

namespace engine {

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 g{std::random_device{}()};
    return g;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    generator().seed(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(generator());
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    uint64_t bits = generator()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) {
    // In double, so the ends come out exactly and a wide range cannot
    // overflow; the clamp keeps rounding from stepping outside the bounds.
    double r = static_cast<double>(min) + (static_cast<double>(max) - min) * Value();
    return std::clamp(static_cast<float>(r), std::min(min, max), std::max(min, max));
}

}  // namespace engine
