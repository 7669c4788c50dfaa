/*
 * Draws integers and floats from one shared 64-bit Mersenne Twister, which is seeded from the
 * system's random device on first use and again whenever InitState is called.
 */
#include "engine/platform/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 g{std::random_device{}()};
    return g;
}
}  // namespace

void Random::InitState(uint64_t seed) { generator().seed(seed); }

int Random::Range(int min, int max) {
    // An empty range gives min without consuming a draw; Range(0, 3) yields 0, 1 or 2.
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(generator());
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    uint64_t bits = generator()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
