// Shared by the tween tests: a harness whose frames are 1/8 s long, so that
// quarter, half and whole seconds fall exactly on frame boundaries, and a
// few comparisons for vectors and rotations.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Math.h"
#include "engine/harness/Harness.h"
#include "tests/engine/VectorExpect.h"

namespace tweentest {

using enginetest::ExpectNear;

constexpr double kFrame = 0.125;

inline engine::HarnessOptions EighthSecondFrames() {
    engine::HarnessOptions options;
    options.frameTime = kFrame;
    return options;
}

class TweenFixture : public ::testing::Test {
protected:
    engine::Harness h{EighthSecondFrames()};

    // Frames covering `seconds` of scaled time.
    void Seconds(double seconds) { h.Step(static_cast<int>(std::lround(seconds / kFrame))); }
};

// Same rotation (q and -q are one rotation).
inline void ExpectSameRotation(const engine::Quaternion& actual, const engine::Vector3& euler,
                               float eps = 1e-4f) {
    EXPECT_NEAR(std::abs(glm::dot(actual, engine::math::FromEuler(euler))), 1.0f, eps)
        << "expected euler " << euler.x << ", " << euler.y << ", " << euler.z;
}

}  // namespace tweentest
