// Euler rotations are built on the frame path (rotation tweens, animator
// curves), and recorded runs must repeat exactly: the fast build gives the very
// bits of the plain composition of three angle-axis rotations.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/base/Math.h"

using namespace engine;

TEST(Math, FromEulerMatchesAngleAxisCompositionBitForBit) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Vector3 cases[] = {
        {0, 0, 0},    {-0.0f, 0, -0.0f}, {0, 90, 0},     {90, 0, 0},         {0, 0, 180},
        {-45, 0, 0},  {0, -0.0f, 30},    {30, 45, 10},   {350, 200, 5},      {-720.5f, 0, 1e-3f},
        {tiny, 0, 0}, {0, -tiny, 0},     {1e-30f, 0, 0}, {0.001f, -90, 270}, {15, 0, 0},
    };
    for (const Vector3& e : cases) {
        const Quaternion expected = math::AngleAxis(e.y, {0, 1, 0}) *
                                    math::AngleAxis(e.x, {1, 0, 0}) *
                                    math::AngleAxis(e.z, {0, 0, 1});
        const Quaternion actual = math::FromEuler(e);
        EXPECT_EQ(std::memcmp(&expected, &actual, sizeof(Quaternion)), 0)
            << e.x << "," << e.y << "," << e.z << ": " << actual.w << " " << actual.x << " "
            << actual.y << " " << actual.z << " against " << expected.w << " " << expected.x << " "
            << expected.y << " " << expected.z;
    }
}
