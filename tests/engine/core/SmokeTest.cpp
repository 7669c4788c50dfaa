#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/harness/Harness.h"

TEST(Smoke, Boots) {
    engine::Harness h;
    auto& o = engine::SceneObject::Create("A");
    h.Step(3);
    EXPECT_EQ(o.GetName(), "A");
}
