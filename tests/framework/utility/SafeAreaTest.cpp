/*
 * Checks that CanvasSafeArea and CameraSafeArea fit a canvas child's anchors and a camera's
 * rectangle to the screen's safe area. The fixture sets a known screen, the tests build objects
 * from JSON, and the results are read back from the RectTransform or the Camera. Later changes
 * take two steps: the test sets a new safe area on Screen and then raises
 * AppUtil::CallSafeAreaChange, the event the components register with. The remaining tests look at
 * that registration: when it happens, when it does not, and that it ends with the object.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/AppUtil.h"
#include "framework/utility/CameraSafeArea.h"
#include "framework/utility/CanvasSafeArea.h"

using engine::Rect;
using engine::Ref;
using engine::SceneObject;
using engine::Screen;
using Loomkit::CameraSafeArea;
using Loomkit::CanvasSafeArea;

namespace {

// The scale is pasted in as raw JSON, so it must be a complete array such as "[1, 0.5, 1, 0]". The
// child's anchors start at the full canvas, which makes any inset the work of the component.
std::string CanvasJson(const std::string& scale) {
    return R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
        "children": [{"name": "Safe", "rect": true,
            "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            "components": [{"type": "CanvasSafeArea", "canDebug": true, "scale": )" +
           scale + "}]}]}";
}

// The camera keeps its rectangle as screen fractions, so pixels come back
// with float rounding.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01) << what;
}

// GoogleTest builds a new fixture for each test, so logs and scene objects start afresh. The
// screen leaves 80 pixels free at the bottom and 2340 - (80 + 2180) = 80 at the top, with y
// counted upwards.
struct SafeAreaTest : ::testing::Test {
    engine::Harness h;
    void SetUp() override {
        Screen::SetSize(1080, 2340);
        Screen::SetSafeArea({0, 80, 1080, 2180});
    }
    // Relies on the safe object being the canvas's first child. The cast to a reference throws if
    // that child has no RectTransform.
    engine::RectTransform& Safe(SceneObject& canvas) {
        return dynamic_cast<engine::RectTransform&>(canvas.Children()[0]->GetTransform());
    }
    // Counts the message lines that equal "<name>:ApplySafeNow", which tells how many times the
    // area was applied to that object.
    size_t Applied(const std::string& name) {
        size_t n = 0;
        for (auto& line : h.Logs().Lines(engine::LogType::Message))
            if (line == name + ":ApplySafeNow") ++n;
        return n;
    }
};

}  // namespace

TEST_F(SafeAreaTest, TheCanvasRectangleCoversTheSafeAreaAsFarAsItsScaleSays) {
    struct Case {
        const char* scale;
        engine::Vector2 min, max;
    };
    // The second scale entry weighs the bottom inset and the fourth the top one. In the third row
    // 0.5 turns 80 pixels into 40, and the 0 leaves the top anchor at 1. The last row shows
    // weights being held between 0 and 1: 2 acts as 1 and -1 as 0.
    const Case cases[] = {
        {"[1, 1, 1, 1]", {0, 80.0f / 2340}, {1, 2260.0f / 2340}},
        {"[0, 0, 0, 0]", {0, 0}, {1, 1}},
        {"[1, 0.5, 1, 0]", {0, 40.0f / 2340}, {1, 1}},
        {"[2, 2, -1, -1]", {0, 80.0f / 2340}, {1, 1}},
    };
    for (const Case& c : cases) {
        SceneObject& canvas = h.Instantiate(CanvasJson(c.scale));
        engine::RectTransform& safe = Safe(canvas);
        EXPECT_NEAR(safe.anchorMin.x, c.min.x, 1e-6) << c.scale;
        EXPECT_NEAR(safe.anchorMin.y, c.min.y, 1e-6) << c.scale;
        EXPECT_NEAR(safe.anchorMax.x, c.max.x, 1e-6) << c.scale;
        EXPECT_NEAR(safe.anchorMax.y, c.max.y, 1e-6) << c.scale;
        // The rows share one harness, so each canvas is removed before the next one is built.
        engine::Destroy(canvas);
        h.Step();
    }
}

TEST_F(SafeAreaTest, AChangeReportedByAppUtilIsAppliedAgain) {
    SceneObject& canvas = h.Instantiate(CanvasJson("[1, 1, 1, 1]"));
    EXPECT_TRUE(canvas.Children()[0]->GetComponent<CanvasSafeArea>()->IsRegistered());
    // The new area starts at the bottom edge and is 2240 high, so the anchors should become 0 and
    // 2240 / 2340.
    Screen::SetSafeArea({0, 0, 1080, 2240});
    Brightloom::AppUtil::CallSafeAreaChange.Invoke();
    EXPECT_NEAR(Safe(canvas).anchorMin.y, 0, 1e-6);
    EXPECT_NEAR(Safe(canvas).anchorMax.y, 2240.0f / 2340, 1e-6);
    // One application comes from instantiating the canvas and one from the event.
    EXPECT_EQ(Applied("Safe"), 2u);
}

// The screen always has a size; a canvas need not (a world-space canvas laid
// out to nothing), and fractions of nothing would be NaN anchors.
TEST_F(SafeAreaTest, ACanvasWithoutSizeLeavesTheAnchorsAsTheyWere) {
    SceneObject& canvas = h.Instantiate(R"({"name": "Canvas", "rect": true,
        "transform": {"sizeDelta": [0, 0]},
        "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
        "children": [{"name": "Safe", "rect": true,
            "transform": {"anchorMin": [0.1, 0.2], "anchorMax": [0.9, 0.8]},
            "components": [{"type": "CanvasSafeArea"}]}]})");
    // Registration has to succeed here. Otherwise the event below would not reach the component,
    // and unchanged anchors would prove nothing.
    EXPECT_TRUE(canvas.Children()[0]->GetComponent<CanvasSafeArea>()->IsRegistered());
    Brightloom::AppUtil::CallSafeAreaChange.Invoke();
    EXPECT_EQ(Safe(canvas).anchorMin, engine::Vector2(0.1f, 0.2f));
    EXPECT_EQ(Safe(canvas).anchorMax, engine::Vector2(0.9f, 0.8f));
}

TEST_F(SafeAreaTest, ADestroyedComponentNoLongerHearsChanges) {
    SceneObject& canvas = h.Instantiate(CanvasJson("[1, 1, 1, 1]"));
    engine::Destroy(canvas);
    // The step lets the destruction take place before the event is checked for leftover handlers.
    h.Step();
    EXPECT_TRUE(Brightloom::AppUtil::CallSafeAreaChange.Empty());
}

TEST_F(SafeAreaTest, ATemplateThatIsInNoSceneDoesNotRegister) {
    h.WriteResource("test/SafeCanvas.json", CanvasJson("[1, 1, 1, 1]"));
    auto* tmpl = engine::Resources::Load<engine::Template>("test/SafeCanvas");
    ASSERT_NE(tmpl, nullptr);
    // Makes sure the prototype was really built, since an empty event would otherwise say nothing
    // about its component.
    ASSERT_NE(tmpl->Prototype(), nullptr);
    EXPECT_TRUE(Brightloom::AppUtil::CallSafeAreaChange.Empty());
    engine::Instantiate(*tmpl);
    EXPECT_EQ(Brightloom::AppUtil::CallSafeAreaChange.Count(), 1u) << "the copy in the scene does";
}

TEST_F(SafeAreaTest, TheCameraRectangleFollowsTheSafeAreaAtOnceAndOnChanges) {
    struct Case {
        const char* scale;
        Rect expected;
    };
    const Case cases[] = {
        {"[1, 1, 1, 1]", {0, 80, 1080, 2180}},
        {"[0, 0, 0, 0]", {0, 0, 1080, 2340}},
    };
    for (const Case& c : cases) {
        SceneObject& cam = h.Instantiate(std::string(R"({"name": "Cam", "components": [
            {"type": "Camera"}, {"type": "CameraSafeArea", "scale": )") +
                                         c.scale + "}]}");
        // No step has run since Instantiate, so the rectangle must already be in place when that
        // call returns.
        ExpectRect(cam.GetComponent<engine::Camera>()->PixelRect(), c.expected, c.scale);
        engine::Destroy(cam);
        h.Step();
    }
    // The scale is left out here, so the expected shift of 100 pixels also shows that the left
    // inset counts in full by default.
    SceneObject& cam = h.Instantiate(R"({"name": "Cam", "components": [
        {"type": "Camera"}, {"type": "CameraSafeArea"}]})");
    Screen::SetSafeArea({100, 0, 980, 2340});
    Brightloom::AppUtil::CallSafeAreaChange.Invoke();
    ExpectRect(cam.GetComponent<engine::Camera>()->PixelRect(), {100, 0, 980, 2340}, "changed");
}

TEST_F(SafeAreaTest, WithoutACameraTheComponentStaysUnregistered) {
    SceneObject& obj =
        h.Instantiate(R"({"name": "NoCam", "components": [{"type": "CameraSafeArea"}]})");
    EXPECT_FALSE(obj.GetComponent<CameraSafeArea>()->IsRegistered());
    EXPECT_TRUE(Brightloom::AppUtil::CallSafeAreaChange.Empty());
}
