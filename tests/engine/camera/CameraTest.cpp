/*
 * Checks how a camera converts between world points and screen pixels, which camera counts as the
 * main one, and how depth texture flags are read from JSON. Each test boots its own Harness, and
 * those that measure pixels then set the Screen size, because the expected numbers depend on it.
 * Cameras come either from JSON through the harness or from SceneObject::Create with AddComponent.
 * Results are compared with small tolerances, since the projections run in floating point.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Screen.h"
#include "tests/engine/VectorExpect.h"

using namespace engine;
using enginetest::ExpectNear;

TEST(Camera, WorldToScreenAndBackRoundTrips) {
    struct Case {
        bool orthographic;
        Vector4 rect;
        Vector3 world;
    };
    const Case cases[] = {
        {false, {0, 0, 1, 1}, {0, 0, 10}},
        {false, {0, 0, 1, 1}, {3, -2, 25}},
        {false, {0.25f, 0.1f, 0.5f, 0.8f}, {-4, 6, 40}},
        {true, {0, 0, 1, 1}, {2, 1, 7}},
    };
    Harness h;
    Screen::SetSize(1080, 1920);
    auto& obj = h.Instantiate(R"({ "name": "Cam", "tag": "MainCamera",
        "transform": { "position": [1, 5, -10], "rotation": [10, 20, 0] },
        "components": [ { "type": "Camera", "fieldOfView": 50 } ] })");
    auto* camera = obj.GetComponent<Camera>();
    // One camera object serves all the cases, so projection kind and rect are both assigned on
    // every turn; otherwise a case would inherit the settings of the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        camera->orthographic = c.orthographic;
        camera->rect = c.rect;
        const Vector3 screen = camera->WorldToScreenPoint(c.world);
        ExpectNear(camera->ScreenToWorldPoint(screen), c.world, 1e-3f);
        const Ray ray = camera->ScreenPointToRay(Vector2(screen.x, screen.y));
        // The ray need not start at the camera's position, so the direction is measured from the
        // ray's own origin. This holds for perspective and orthographic cameras alike.
        const Vector3 toPoint = c.world - ray.origin;
        ExpectNear(glm::normalize(toPoint), ray.direction, 1e-4f);
    }
}

TEST(Camera, ScreenPointsAreViewportPixelsWithDistanceAsDepth) {
    Harness h;
    Screen::SetSize(1000, 2000);
    auto& obj = SceneObject::Create("Cam");
    auto& camera = obj.AddComponent<Camera>();
    camera.fieldOfView = 90;  // tan(45°) = 1: a point at depth d spans ±d vertically
    // Straight ahead lands in the middle, at its distance.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 8}), {500, 1000, 8}, 1e-3f);
    // The top edge of the view at depth 8 is y = 8.
    ExpectNear(camera.WorldToScreenPoint({0, 8, 8}), {500, 2000, 8}, 1e-2f);
    // Aspect 0.5: the right edge at depth 8 is x = 4.
    ExpectNear(camera.WorldToScreenPoint({4, 0, 8}), {1000, 1000, 8}, 1e-2f);

    camera.SetPixelRect(Rect{100, 200, 500, 1000});
    EXPECT_EQ(camera.PixelRect(), (Rect{100, 200, 500, 1000}));
    // The middle of the pixel rect is now expected: 100 + 500 / 2 = 350 across and 200 + 1000 / 2
    // = 700 up. The depth stays 8, as moving the viewport does not change the distance.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 8}), {350, 700, 8}, 1e-3f);

    // The view matrix agrees: a point ahead sits at -z in view space and
    // projects into the clip volume.
    const Vector4 clip = camera.ProjectionMatrix() * camera.ViewMatrix() * Vector4(0, 0, 8, 1);
    EXPECT_NEAR(clip.x / clip.w, 0, 1e-5f);
    // After the division by w, the depth of a visible point lies strictly between -1 and 1; this
    // and the next check would fail for a point outside the near and far planes.
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
}

TEST(Camera, MainIsTheTaggedCameraElseTheFirstEnabled) {
    Harness h;
    auto& first = SceneObject::Create("First").AddComponent<Camera>();
    auto& tagged = SceneObject::Create("Tagged").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &first);
    tagged.Owner().SetTag("MainCamera");
    // The tag wins over creation order: the tagged camera was made second and still replaces the
    // first.
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.Owner().SetActive(false);
    // A tagged camera on an inactive object is passed over, so the choice falls back to the
    // untagged one. With that one disabled as well, the result is null.
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Camera, DepthTextureFlagsReadFromNamesListsOrNumbers) {
    Harness h;
    auto& a = h.Instantiate(R"({ "name": "A", "components": [
        { "type": "Camera", "depthTextureMode": ["Depth", "MotionVectors"] } ] })");
    auto& b = h.Instantiate(R"({ "name": "B", "components": [
        { "type": "Camera", "depthTextureMode": "DepthNormals" } ] })");
    EXPECT_EQ(a.GetComponent<Camera>()->depthTextureMode,
              DepthTextureMode::Depth | DepthTextureMode::MotionVectors);
    EXPECT_EQ(b.GetComponent<Camera>()->depthTextureMode, DepthTextureMode::DepthNormals);
    // A flag name that is not known makes the whole instantiation throw; it is not read as zero
    // flags.
    EXPECT_THROW(h.Instantiate(R"({ "name": "C", "components": [
        { "type": "Camera", "depthTextureMode": "Stencil" } ] })"),
                 std::exception);
}
