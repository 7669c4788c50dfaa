/*
 * Runs looping, delayed and unscaled tweens and checks the values they write at chosen moments.
 * Each test sets a start value, starts a tween on the fixture's value, a local float or a
 * Transform, moves simulated time on with Seconds or h.Step, and compares the result with one
 * worked out by hand. Linear easing, where used, makes the expected value a plain share of the
 * time passed. The completed counter, raised by the callback that Unit attaches, shows that a
 * whole run of loops ends once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenFixture.h"
#include "engine/base/Time.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

using namespace engine;
using namespace tweentest;

namespace {

class TweenLoops : public TweenFixture {
protected:
    SceneObject& object = SceneObject::Create("Object");
    float value = 0;
    int completed = 0;

    // A linear 0 -> 1 float tween over 1 s that counts its completions.
    Tweener Unit(float to = 1, float duration = 1) {
        // Getter and setter both go through this, so a value that a test writes between steps is
        // what the getter returns next.
        return Tween::Float(
                   object, [this] { return value; }, [this](float v) { value = v; }, to, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this] { ++completed; });
    }
};

}  // namespace

TEST_F(TweenLoops, FiniteLoopsSampledAndEnded) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<float> samples;  // every 0.25 s from 0.25 s on, until done
    };
    // At a boundary the next loop already counts: restart x2 reads 0 at 1 s, and shows 1 only when
    // its last loop ends. An even number of yoyo loops finishes back on the start value, an odd
    // number on the target.
    const Case cases[] = {
        {"restart x2", 2, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
        {"yoyo x2", 2, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
        {"yoyo x3",
         3,
         LoopType::Yoyo,
         {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1}},
        {"incremental x3",
         3,
         LoopType::Incremental,
         {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 2.25f, 2.5f, 2.75f, 3}},
        {"zero counts as one", 0, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        completed = 0;
        Tweener tween = Unit().SetLoops(c.loops, c.type);
        for (size_t i = 0; i < c.samples.size(); ++i) {
            Seconds(0.25);
            EXPECT_NEAR(value, c.samples[i], 1e-4f) << "sample " << i;
            // Active through every sample but the last: with eight samples the tween ends exactly
            // at 2 s, not a step later.
            EXPECT_EQ(tween.IsActive(), i + 1 < c.samples.size()) << "sample " << i;
        }
        // Time past the end, so that a second completion would show up in the count.
        Seconds(2);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenLoops, EndlessLoopsNeverComplete) {
    struct Case {
        LoopType type;
        float at9_25;  // value 9.25 s in
    };
    // At 9.25 s nine loops are done and the tenth is a quarter through. Restart gives 0.25, Yoyo
    // is on a backward loop and gives 1 - 0.25, Incremental gives 9 + 0.25.
    for (const Case& c : {Case{LoopType::Restart, 0.25f}, Case{LoopType::Yoyo, 0.75f},
                          Case{LoopType::Incremental, 9.25f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        value = 0;
        completed = 0;
        Tweener tween = Unit().SetLoops(-1, c.type);
        Seconds(9.25);
        EXPECT_NEAR(value, c.at9_25, 1e-3f);
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(completed, 0);
        // An endless tween would go on writing value and disturb the next case.
        tween.Kill();
    }
}

TEST_F(TweenLoops, EndlessIncrementalSpinAddsUp) {
    // 180 degrees every 0.5 s, linear, forever, each loop continuing from the
    // last one's end.
    Transform& t = object.GetTransform();
    t.SetLocalEulerAngles({0, 0, 0});
    Tween::LocalRotate(t, {0, 0, 180}, 0.5f)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    // The spin makes 360 degrees a second: 90 at 0.25 s, 270 at 0.75 s, and 450, the same as 90,
    // at 1.25 s.
    Seconds(0.25);
    ExpectSameRotation(t.LocalRotation(), {0, 0, 90});
    Seconds(0.5);
    ExpectSameRotation(t.LocalRotation(), {0, 0, 270});
    Seconds(0.5);
    ExpectSameRotation(t.LocalRotation(), {0, 0, 90});
    // A long run keeps its precision: the angles are folded every loop.
    Seconds(600);
    // 600 s is 1200 loops of 180 degrees, or 600 whole turns, so the rotation must be back at 90.
    ExpectSameRotation(t.LocalRotation(), {0, 0, 90}, 1e-3f);
}

TEST_F(TweenLoops, BackAndForthForeverWithInOutSine) {
    Transform& t = object.GetTransform();
    t.SetLocalEulerAngles({0, 0, 0});
    Tween::LocalRotate(t, {0, 30, 0}, 1).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    Seconds(1);
    ExpectSameRotation(t.LocalRotation(), {0, 30, 0});
    // Halfway through the loop back, where InOutSine has made half the change: 30 - 15 = 15.
    Seconds(0.5);
    ExpectSameRotation(t.LocalRotation(), {0, 15, 0});
    Seconds(0.5);
    ExpectSameRotation(t.LocalRotation(), {0, 0, 0});
}

TEST_F(TweenLoops, DelayWaitsAndStartValuesAreReadAfterIt) {
    value = 0;
    Tweener tween = Unit(10, 1).SetDelay(0.5f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_TRUE(tween.IsActive());
    value = 4;  // moved meanwhile: the tween starts from here
    Seconds(0.25);
    EXPECT_FLOAT_EQ(value, 4);
    Seconds(0.5);
    // The target stays 10 although the start moved, so halfway is 4 + (10 - 4) * 0.5 = 7.
    EXPECT_NEAR(value, 7, 1e-4f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenLoops, DelayIsSpentOnceNotPerLoop) {
    value = 0;
    Unit().SetDelay(0.5f).SetLoops(2, LoopType::Restart);
    Seconds(0.75);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
    // At 1.75 s the delay and one loop are spent, leaving 0.25 s of the second. A delay before
    // each loop would still be waiting here.
    Seconds(1);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
    Seconds(0.75);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenLoops, CompletionCallbackRunsOnceEvenWhenAFrameSpansSeveralLoops) {
    value = 0;
    Unit(1, 0.01f).SetLoops(5, LoopType::Incremental);
    // All five loops take 0.05 s together and fit in this one step, which must add up every loop's
    // increment.
    h.Step();
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(completed, 1);
    h.Step(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenLoops, UnscaledTweenRunsWhileTimeIsFrozen) {
    Time::timeScale = 0;
    float frozen = 0, free = 0;
    Tween::Float(
        object, [&] { return frozen; }, [&](float v) { frozen = v; }, 1, 0.5f);
    Tween::Float(
        object, [&] { return free; }, [&](float v) { free = v; }, 1, 0.5f)
        .SetUnscaled();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(frozen, 0);
    EXPECT_FLOAT_EQ(free, 1);
    // timeScale is static, so it has to be 1 again for the frozen tween to run and for whatever
    // runs after this test.
    Time::timeScale = 1;
    Seconds(0.5);
    EXPECT_FLOAT_EQ(frozen, 1);
}
