// The seedable random source of the game: one generator for the main thread.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // [min, max) for integers; min when the bounds are equal.
    static int Range(int min, int max);
    // [min, max] for floats, both ends included.
    static float Range(float min, float max);
    // [0, 1], both ends included.
    static float Value();
};

}  // namespace engine
