// Frame time as the frame loop sets it. Scaled values stop when timeScale is 0;
// unscaled and real-time values keep going. Headless runs advance all of them
// by a fixed frame time, so they are deterministic and never sleep.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    static inline double time = 0;
    static inline double unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float timeScale = 1;
    static inline uint64_t frameCount = 0;
    static inline double fixedTime = 0;
    static constexpr float fixedDeltaTime = 0.02f;
    // The longest step a frame may advance scaled time by.
    static constexpr float maximumDeltaTime = 0.3333f;
    // True while FixedUpdate and the physics step run: deltaTime then reads
    // fixedDeltaTime.
    static inline bool inFixedStep = false;

    static void Reset();
};

}  // namespace engine
