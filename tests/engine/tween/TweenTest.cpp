/*
 * Checks what single tweens write to transforms, images, canvas groups and plain floats. A
 * table-driven test runs each kind of tween under three eases and samples it before the first
 * step, at a quarter, at half and at the end; the other tests take up one rule each, such as
 * relative targets, rotation paths, overlapping tweens and callbacks. All of them work on one
 * subject under a shifted parent, and each sets the start values it depends on before time moves.
 * Tweens change nothing when created, only when Seconds or h.Step moves time on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace tweentest;

namespace {

// The members are public because the case lambdas reach them through a TweenSampling reference.
// Protected members could not be used that way from the class that TEST_F derives. Declaration
// order matters too: subject is built from parent, and image and group are added to subject.
class TweenSampling : public TweenFixture {
public:
    // The subject of every case: a child under a moved parent, so world and
    // local values differ.
    SceneObject& parent = SceneObject::Create("Parent");
    SceneObject& subject = SceneObject::Create("Subject", &parent.GetTransform());
    Image& image = subject.AddComponent<Image>();
    CanvasGroup& group = subject.AddComponent<CanvasGroup>();
    float value = 0;

    // With the parent at x = 10, a subject at world x = 12 has local x = 2, so a tween that mixed
    // up the two spaces would miss its samples.
    void SetUp() override { parent.GetTransform().SetPosition({10, 0, 0}); }
};

// One row of the sampling table. The functions take the fixture as an argument, so the rows hold
// no state of their own. read picks a single number out of the tweened value, and from and to are
// that number's start and end.
struct SampleCase {
    std::string name;
    std::function<void(TweenSampling&)> prepare;  // puts the start value in place
    std::function<Tweener(TweenSampling&)> start;
    std::function<float(TweenSampling&)> read;
    float from, to;
};

}  // namespace

// Every kind of value tween, under every ease: the start value is untouched
// before the first frame, the quarter and half points follow the ease, and
// the end value is exact.
TEST_F(TweenSampling, KindsAndEasesAtStartQuarterHalfAndEnd) {
    // Shared by the rows, which capture it by reference; it lives as long as the table does.
    auto t = [](TweenSampling& f) -> Transform& { return f.subject.GetTransform(); };
    const std::vector<SampleCase> cases = {
        {"Move",
         [&](TweenSampling& f) {
             // The x sampled here goes from 12 to 20. Under OutQuad it should read 12 + 8 * 0.4375
             // = 15.5 at a quarter and 18 at half.
             t(f).SetPosition({12, 0, 0});
         },
         [&](TweenSampling& f) {
             return Tween::Move(t(f), {20, 4, 0}, 1);
         },
         [&](TweenSampling& f) { return t(f).Position().x; }, 12, 20},
        {"MoveX",
         [&](TweenSampling& f) {
             // Three different coordinates, so that reading or driving the wrong axis gives a
             // wrong number.
             t(f).SetPosition({2, 5, 7});
         },
         [&](TweenSampling& f) { return Tween::MoveX(t(f), -6, 1); },
         [&](TweenSampling& f) { return t(f).Position().x; }, 2, -6},
        {"MoveY",
         [&](TweenSampling& f) {
             t(f).SetPosition({2, 5, 7});
         },
         [&](TweenSampling& f) { return Tween::MoveY(t(f), 9, 1); },
         [&](TweenSampling& f) { return t(f).Position().y; }, 5, 9},
        {"MoveZ",
         [&](TweenSampling& f) {
             t(f).SetPosition({2, 5, 7});
         },
         [&](TweenSampling& f) { return Tween::MoveZ(t(f), 3, 1); },
         [&](TweenSampling& f) { return t(f).Position().z; }, 7, 3},
        {"LocalMove",
         [&](TweenSampling& f) {
             t(f).SetLocalPosition({0, 0, 0});
         },
         [&](TweenSampling& f) {
             return Tween::LocalMove(t(f), {0, -1, 4}, 1);
         },
         [&](TweenSampling& f) { return t(f).LocalPosition().z; }, 0, 4},
        {"LocalMoveX",
         [&](TweenSampling& f) {
             t(f).SetLocalPosition({1, 2, 3});
         },
         [&](TweenSampling& f) { return Tween::LocalMoveX(t(f), 5, 1); },
         [&](TweenSampling& f) { return t(f).LocalPosition().x; }, 1, 5},
        {"LocalMoveY",
         [&](TweenSampling& f) {
             t(f).SetLocalPosition({1, 2, 3});
         },
         [&](TweenSampling& f) { return Tween::LocalMoveY(t(f), 30, 1); },
         [&](TweenSampling& f) { return t(f).LocalPosition().y; }, 2, 30},
        {"LocalMoveZ",
         [&](TweenSampling& f) {
             t(f).SetLocalPosition({1, 2, 3});
         },
         [&](TweenSampling& f) { return Tween::LocalMoveZ(t(f), 0, 1); },
         [&](TweenSampling& f) { return t(f).LocalPosition().z; }, 3, 0},
        {"Rotate",
         [&](TweenSampling& f) {
             t(f).SetEulerAngles({0, 0, 0});
         },
         [&](TweenSampling& f) {
             // The angle stays below 90 because the test compares Euler angles read back from the
             // rotation, and a larger y can come back as another triple for the same rotation.
             return Tween::Rotate(t(f), {0, 80, 0}, 1);
         },
         [&](TweenSampling& f) { return t(f).EulerAngles().y; }, 0, 80},
        {"LocalRotate",
         [&](TweenSampling& f) {
             t(f).SetLocalEulerAngles({0, 0, 10});
         },
         [&](TweenSampling& f) {
             return Tween::LocalRotate(t(f), {0, 0, 50}, 1);
         },
         [&](TweenSampling& f) { return t(f).LocalEulerAngles().z; }, 10, 50},
        {"Scale",
         [&](TweenSampling& f) {
             t(f).SetLocalScale({1, 1, 1});
         },
         [&](TweenSampling& f) { return Tween::Scale(t(f), Vector3(0, 0, 0), 1); },
         [&](TweenSampling& f) { return t(f).LocalScale().y; }, 1, 0},
        {"ScaleUniform",
         [&](TweenSampling& f) {
             // Starts from zero scale, so the tween has to interpolate by adding; scaling the
             // start value by a factor would never leave 0.
             t(f).SetLocalScale({0, 0, 0});
         },
         [&](TweenSampling& f) { return Tween::Scale(t(f), 1.2f, 1); },
         [&](TweenSampling& f) { return t(f).LocalScale().x; }, 0, 1.2f},
        {"Float", [&](TweenSampling& f) { f.value = -25; },
         [&](TweenSampling& f) {
             // The setter writes to the fixture rather than to a local, because the tween outlives
             // the lambda that starts it.
             return Tween::Float(
                 f.subject, [&f] { return f.value; }, [&f](float v) { f.value = v; }, 15, 1);
         },
         [&](TweenSampling& f) { return f.value; }, -25, 15},
        {"Fill", [&](TweenSampling& f) { f.image.fillAmount = 0.4f; },
         [&](TweenSampling& f) { return Tween::Fill(f.image, 0.6f, 1); },
         [&](TweenSampling& f) { return f.image.fillAmount; }, 0.4f, 0.6f},
        {"Fade", [&](TweenSampling& f) { f.group.alpha = 1; },
         [&](TweenSampling& f) { return Tween::Fade(f.group, 0, 1); },
         [&](TweenSampling& f) { return f.group.alpha; }, 1, 0},
    };
    struct EaseCase {
        Ease ease;
        float quarter, half;  // share of the change made
    };
    // OutQuad is 1 - (1 - t)^2, which gives 0.4375 at t = 0.25. InOutSine is (1 - cos(pi * t)) /
    // 2, which gives 0.1464466 there.
    const EaseCase eases[] = {
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InOutSine, 0.1464466f, 0.5f},
    };
    for (const auto& e : eases) {
        // The subject is reused for every row. That works because each tween lasts 1 s and has
        // ended before the next prepare resets the value.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + " ease " + std::to_string(static_cast<int>(e.ease)));
            c.prepare(*this);
            Tweener tween = c.start(*this);
            if (e.ease != Ease::OutQuad) tween.SetEase(e.ease);  // OutQuad is the default
            // No step has run since start, so the value must still be the prepared one.
            EXPECT_NEAR(c.read(*this), c.from, 1e-4f);
            Seconds(0.25);
            EXPECT_NEAR(c.read(*this), c.from + (c.to - c.from) * e.quarter, 1e-3f);
            Seconds(0.25);
            EXPECT_NEAR(c.read(*this), c.from + (c.to - c.from) * e.half, 1e-3f);
            EXPECT_TRUE(tween.IsActive());
            Seconds(0.5);
            EXPECT_NEAR(c.read(*this), c.to, 1e-4f);
            EXPECT_FALSE(tween.IsActive());
        }
    }
    // Finished tweens must not pile up: after every ease and row none may be left.
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenSampling, OneAxisTweensOfOneTransformRunSideBySide) {
    Transform& t = subject.GetTransform();
    t.SetLocalPosition({0, 0, 0});
    Tween::LocalMoveX(t, 4, 1).SetEase(Ease::Linear);
    Tween::LocalMoveY(t, 8, 0.5f).SetEase(Ease::Linear);
    Tween::LocalMoveZ(t, -2, 1).SetEase(Ease::Linear);
    Seconds(0.5);
    // At 0.5 s x and z are halfway and y, which lasts half as long, has arrived. Each tween may
    // write only its own axis; writing the whole position would undo what the others did.
    ExpectNear(t.LocalPosition(), {2, 8, -1});
    Seconds(0.5);
    // y stays at 8 although its tween ended 0.5 s earlier.
    ExpectNear(t.LocalPosition(), {4, 8, -2});
}

TEST_F(TweenSampling, WorldMoveUnderAParentLandsOnTheWorldTarget) {
    Transform& t = subject.GetTransform();
    Tween::Move(t, {20, 4, 0}, 0.5f);
    Seconds(0.5);
    ExpectNear(t.Position(), {20, 4, 0});
    // The parent sits at x = 10, so world x = 20 is local x = 10.
    ExpectNear(t.LocalPosition(), {10, 4, 0});
}

TEST_F(TweenSampling, RelativeValuesAddToTheStart) {
    Transform& t = subject.GetTransform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalScale({1, 1, 1});
    value = 5;
    // SetRelative turns the given value from a target into an offset: the end is (1, 2, 3) + (1,
    // 1, 1). The scale ends at 1 + 0.5 and the float at 5 - 2.
    Tween::LocalMove(t, {1, 1, 1}, 0.5f).SetRelative();
    Tween::Scale(t, 0.5f, 0.5f).SetRelative();
    Tween::Float(
        subject, [this] { return value; }, [this](float v) { value = v; }, -2, 0.5f)
        .SetRelative();
    Seconds(0.5);
    ExpectNear(t.LocalPosition(), {2, 3, 4});
    ExpectNear(t.LocalScale(), {1.5f, 1.5f, 1.5f});
    EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenSampling, AbsoluteRotationTakesTheShortWayAround) {
    Transform& t = subject.GetTransform();
    t.SetLocalEulerAngles({0, 350, 0});
    Tween::LocalRotate(t, {0, 10, 0}, 1).SetEase(Ease::Linear);
    Seconds(0.5);
    // From 350 to 10 the short way is 20 degrees through 360, so halfway is 0. Interpolating the
    // plain numbers would give 180.
    ExpectSameRotation(t.LocalRotation(), {0, 0, 0});
    Seconds(0.5);
    ExpectSameRotation(t.LocalRotation(), {0, 10, 0});

    // A rotation whose angles read back as another Euler triple still turns
    // the short way: (0, 180, 0) reads as (180, 0, 180).
    t.SetLocalEulerAngles({0, 180, 0});
    Tween::LocalRotate(t, {0, 170, 0}, 1).SetEase(Ease::Linear);
    Seconds(0.5);
    // Halfway from 180 down to 170.
    ExpectSameRotation(t.LocalRotation(), {0, 175, 0});
}

TEST_F(TweenSampling, RelativeRotationTurnsBeyondAFullCircle) {
    Transform& t = subject.GetTransform();
    t.SetLocalEulerAngles({0, 0, 0});
    Tween::LocalRotate(t, {0, 0, 540}, 1).SetRelative().SetEase(Ease::Linear);
    Seconds(0.25);
    // A quarter of 540 is 135. The full 540 degrees must be travelled, even though the end looks
    // the same as a turn of 180.
    ExpectSameRotation(t.LocalRotation(), {0, 0, 135});
    Seconds(0.25);
    ExpectSameRotation(t.LocalRotation(), {0, 0, 270});
    Seconds(0.5);
    ExpectSameRotation(t.LocalRotation(), {0, 0, 180});
}

TEST_F(TweenSampling, ZeroDurationLandsOnTheEndInTheFirstFrame) {
    int completed = 0;
    Tween::Fill(image, 0.25f, 0).OnComplete([&] { ++completed; });
    // Written after the tween was created, so the 0.25 found below can only come from the step.
    image.fillAmount = 1;
    h.Step();
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenSampling, NewerTweenOfTheSameValueWins) {
    // A bar re-targeted every frame: each new tween starts from the value
    // shown when it first steps (after the older tween's write of that
    // frame) and, stepping later, writes last.
    image.fillAmount = 1;
    Tween::Fill(image, 0.5f, 0.25f).SetEase(Ease::Linear);
    // One step covers 0.125 s, half of the tween: 1 - 0.5 * 0.5 = 0.75.
    h.Step();
    EXPECT_FLOAT_EQ(image.fillAmount, 0.75f);
    Tween::Fill(image, 0.0f, 0.25f).SetEase(Ease::Linear);
    // The older tween ends at 0.5 in this step. The newer one takes that as its start and goes
    // halfway to 0, giving 0.25; starting from the 0.75 shown when it was created would give
    // 0.375.
    h.Step();
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    h.Step();
    EXPECT_FLOAT_EQ(image.fillAmount, 0.0f);
}

TEST_F(TweenSampling, UpdateCallbackSeesEveryStepIncludingTheLast) {
    std::vector<float> seen;
    image.fillAmount = 0;
    // The callback reads the image itself, so it sees the new fill only if it runs after the
    // tween's write.
    Tween::Fill(image, 1, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
        seen.push_back(image.fillAmount);
    });
    // Twice the tween's length, so a callback after the end would add a fifth entry. The exact
    // comparison works because quarters have exact float values.
    Seconds(1);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(TweenSampling, FloatSettersOfAnySizeAreCalled) {
    // A setter that cannot be kept inside the tween record (it owns a string)
    // takes the spill-over path.
    std::string label = "%";
    std::string shown;
    value = 0;
    Tween::Float(
        subject, [this] { return value; },
        [this, label, &shown](float v) {
            value = v;
            // Rounding rather than truncating keeps a value just under 0.4 from showing as 39.
            shown = label + std::to_string(static_cast<int>(std::lround(v * 100)));
        },
        0.8f, 0.5f)
        .SetEase(Ease::Linear);
    Seconds(0.25);
    EXPECT_EQ(shown, "%40");
    Seconds(0.25);
    EXPECT_EQ(shown, "%80");
    EXPECT_FLOAT_EQ(value, 0.8f);
}
