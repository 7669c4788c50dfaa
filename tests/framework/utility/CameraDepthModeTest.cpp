/*
 * Checks that CameraDepthMode puts its depth flags on a camera, whether that camera sits on the
 * same object, is named as the target, or is added after the component was enabled.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/harness/Harness.h"
#include "framework/utility/CameraDepthMode.h"

using engine::DepthTextureMode;

TEST(CameraDepthMode, TheCameraOnTheObjectOrTheTargetGetsTheFlags) {
    engine::Harness h;
    engine::SceneObject& own = h.Instantiate(R"({"name": "Own", "components": [
        {"type": "Camera"}, {"type": "CameraDepthMode", "depthTextureMode": "Depth"}]})");
    EXPECT_EQ(own.GetComponent<engine::Camera>()->depthTextureMode, DepthTextureMode::Depth);

    // The rig has no camera of its own, so the flags can reach the child only through the
    // reference. The two listed names combine by bitwise or.
    engine::SceneObject& rig = h.Instantiate(R"({"name": "Rig", "components": [
        {"type": "CameraDepthMode", "targetCamera": {"ref": "Eye"},
         "depthTextureMode": ["DepthNormals", "MotionVectors"]}],
        "children": [{"name": "Eye", "components": [{"type": "Camera"}]}]})");
    EXPECT_EQ(rig.Children()[0]->GetComponent<engine::Camera>()->depthTextureMode,
              DepthTextureMode::DepthNormals | DepthTextureMode::MotionVectors);
}

TEST(CameraDepthMode, ACameraAddedAfterEnablingIsFilledBeforeTheFirstFrame) {
    engine::Harness h;
    engine::SceneObject& obj = h.Instantiate(
        R"({"name": "Late", "components": [{"type": "CameraDepthMode", "depthTextureMode": "Depth"}]})");
    EXPECT_FALSE(obj.GetComponent<Loomkit::CameraDepthMode>()->targetCamera)
        << "without a camera nothing is set";
    auto& cam = obj.AddComponent<engine::Camera>();
    // No camera existed when the component was enabled, so the new one receives its flags during
    // this first step.
    h.Step();
    EXPECT_EQ(cam.depthTextureMode, DepthTextureMode::Depth);
}
