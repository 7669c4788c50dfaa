// Component-wise comparison of vectors for the engine tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Math.h"

namespace enginetest {

inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                       float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace enginetest
