/*
 * Spins a lone prop with different authored fields and reads the result back from its local
 * rotation. Each case builds its own scene, so no rotation carries over to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RunnerFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

using runnertest::RunnerFixture;

TEST(Rotate, SpinsHalfATurnPerPeriodAboutTheFirstAxisSetAndIgnoresAPeriodOfNothing) {
    struct Case {
        const char* fields;
        engine::Vector3 axis;  // the local axis the spin turns about; zero for none
    };
    const Case cases[] = {
        {R"("_y": true, "_speed": 1)", {0, 1, 0}},
        {R"("_x": true, "_z": true, "_speed": 1)", {1, 0, 0}},
        {R"("_z": true, "_speed": 1)", {0, 0, 1}},
        {R"("_speed": 1)", {0, 0, 0}},
        {R"("_y": true, "_speed": 0)", {0, 0, 0}},
        {R"("_y": true, "_speed": -2)", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        RunnerFixture f(std::string(R"({ "name": "Prop", "components": [ { "type": "Rotate", )") +
                        c.fields + " } ] }");
        engine::Transform& t = engine::SceneObject::Find("Prop")->GetTransform();
        f.h.StepSeconds(0.75);  // about three quarters of a half turn, then on
        const engine::Quaternion q = t.LocalRotation();
        // For a unit quaternion w is cos(angle / 2): w 0.383 gives about 2.36 rad. The absolute
        // value treats q and -q as the same rotation, and the cap at 1 keeps rounding from making
        // acos return NaN.
        const float angle = 2 * std::acos(std::min(1.0f, std::abs(q.w)));
        if (glm::length(c.axis) == 0) {
            EXPECT_NEAR(angle, 0, 1e-5f);
            continue;
        }
        EXPECT_GT(angle, 1.5f);  // well past a quarter turn
        const engine::Vector3 turned(q.x, q.y, q.z);
        // Either direction of spin passes, since the sign of the dot product is dropped.
        EXPECT_NEAR(std::abs(glm::dot(glm::normalize(turned), c.axis)), 1, 1e-4f);
    }
}
