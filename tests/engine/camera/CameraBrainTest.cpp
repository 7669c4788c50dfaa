/*
 * Sets up a tagged main camera with a brain and steps frames to see which rig drives it. A test
 * changes priorities, enabled states or targets, and the result is read after the next step,
 * because the brain acts on such changes during a frame. The checks cover the choice of rig, the
 * blend between two rigs and the position computed from a followed target.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"

using namespace engine;

namespace {

struct CameraRigs : ::testing::Test {
    static HarnessOptions Options() {
        HarnessOptions o;
        // 1/64 is a power of two and so exact in binary; 64 steps add up to exactly one second
        // with no rounding drift.
        o.frameTime = 1.0 / 64.0;  // exact sums: a blend's midpoint falls on a frame
        return o;
    }
    Harness h{Options()};
    CameraBrain* brain = nullptr;
    Camera* camera = nullptr;

    void SetUp() override {
        auto& obj = SceneObject::Create("Main");
        obj.SetTag("MainCamera");
        camera = &obj.AddComponent<Camera>();
        brain = &obj.AddComponent<CameraBrain>();
    }
    CameraRig& Rig(const char* name, int priority, Vector3 position) {
        auto& obj = SceneObject::Create(name);
        obj.GetTransform().SetPosition(position);
        auto& rig = obj.AddComponent<CameraRig>();
        rig.priority = priority;
        return rig;
    }
    Vector3 CameraPosition() const { return camera->GetTransform().Position(); }
};

}  // namespace

TEST_F(CameraRigs, HighestPriorityRigIsLiveAndTheFirstOneIsCutTo) {
    auto& low = Rig("Low", 9, {0, 0, 0});
    auto& high = Rig("High", 11, {10, 0, 0});
    h.Step();
    EXPECT_EQ(brain->ActiveRig(), &high);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraPosition(), Vector3(10, 0, 0));
    EXPECT_TRUE(high.IsLive());
    EXPECT_FALSE(low.IsLive());
    EXPECT_EQ(high.OutputCamera(), camera);

    high.Owner().SetActive(false);
    h.Step();
    EXPECT_EQ(brain->ActiveRig(), &low);
}

TEST_F(CameraRigs, TieGoesToTheRigEnabledOrRaisedLast) {
    auto& a = Rig("A", 10, {0, 0, 0});
    auto& b = Rig("B", 10, {5, 0, 0});
    h.Step();
    EXPECT_EQ(brain->ActiveRig(), &b);

    a.SetEnabled(false);
    a.SetEnabled(true);
    h.Step();
    EXPECT_EQ(brain->ActiveRig(), &a);

    // A direct write to the field counts as a change too.
    b.priority = 12;
    // The step between the two writes matters: without it the field would be back at 10 before a
    // frame had seen the 12.
    h.Step();
    b.priority = 10;
    h.Step();
    EXPECT_EQ(brain->ActiveRig(), &b);

    a.SetPriority(10);  // unchanged: no effect on the order
    h.Step();
    EXPECT_EQ(brain->ActiveRig(), &b);
}

TEST_F(CameraRigs, BlendPassesThroughTheMidpointAndEndsOnTheNewRig) {
    brain->blendTime = 2;
    auto& start = Rig("Start", 11, {0, 0, 0});
    auto& run = Rig("Run", 9, {10, 4, 0});
    run.GetTransform().SetEulerAngles({0, 90, 0});
    h.Step();
    EXPECT_EQ(brain->ActiveRig(), &start);

    start.SetPriority(9);
    run.SetPriority(11);
    h.Step();  // the blend starts where the camera was
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(CameraPosition(), Vector3(0, 0, 0));

    // Halfway from (0, 0, 0) to (10, 4, 0) is (5, 2, 0), and halfway from yaw 0 to 90 is 45.
    h.Step(64);  // one of two seconds: eased weight 0.5
    const Vector3 mid = CameraPosition();
    EXPECT_NEAR(mid.x, 5, 1e-4f);
    EXPECT_NEAR(mid.y, 2, 1e-4f);
    EXPECT_NEAR(math::ToEuler(camera->GetTransform().Rotation()).y, 45, 1e-2f);

    h.Step(64);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraPosition(), Vector3(10, 4, 0));
}

TEST_F(CameraRigs, FollowRigTracksItsTargetWithOffsetInWorldOrTargetAxes) {
    auto& target = SceneObject::Create("Player");
    target.GetTransform().SetPosition({2, 0, 5});
    target.GetTransform().SetEulerAngles({0, 90, 0});  // target forward = world +X
    auto& rig = Rig("Follow", 10, {0, 0, 0});
    rig.follow = Ref<Transform>(target.GetTransform());
    rig.lookAt = Ref<Transform>(target.GetTransform());
    rig.followOffset = {0, 3, -6};

    h.Step();
    // By default the offset is added in world axes and the target's turn is ignored: (2, 0, 5) +
    // (0, 3, -6) = (2, 3, -1).
    EXPECT_EQ(CameraPosition(), Vector3(2, 3, -1));
    const Vector3 forward = camera->GetTransform().Forward();
    // Target minus camera, (2, 0, 5) - (2, 3, -1).
    const Vector3 wanted = glm::normalize(Vector3(0, -3, 6));
    EXPECT_NEAR(glm::dot(forward, wanted), 1, 1e-4f);

    // Now the offset turns with the target. At yaw 90 the -6 along z becomes -6 along world x, so
    // x is 2 - 6 = -4 while z stays at 5.
    rig.offsetSpace = RigOffsetSpace::Target;
    h.Step();
    const Vector3 p = CameraPosition();
    EXPECT_NEAR(p.x, -4, 1e-4f);  // 6 behind the target along its forward (+X)
    EXPECT_NEAR(p.y, 3, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
}
