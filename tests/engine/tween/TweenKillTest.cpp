/*
 * Checks how tweens end other than by running out: killed through their target or their handle,
 * destroyed with their object, or dropped with the engine. Killing with completion writes the end
 * value and calls the callback, while killing without it leaves the value where it is. Destroying
 * a target ends its tweens with no callback. Handles outlive their tweens, so the tests also ask
 * old handles whether they are still active. Steps between the calls matter, because destroyed
 * objects and finished records are released by a frame.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace tweentest;

namespace {

class TweenKill : public TweenFixture {
protected:
    SceneObject& object = SceneObject::Create("Object");
    Transform& t = object.GetTransform();
    // Raised by the completion callbacks, so it shows both a missing call and a repeated one.
    int completed = 0;
};

}  // namespace

TEST_F(TweenKill, KillWithAndWithoutCompletion) {
    struct Case {
        const char* name;
        bool complete;
        int loops;
        LoopType type;
        float expectedX;  // after killing 0.5 s into a linear 0 -> 4 move over 1 s
        int expectedCallbacks;
    };
    // At 0.5 s the value is 2. Completing jumps to the end of all loops: yoyo x2 goes to 4 and
    // back to 0, incremental x3 adds 4 each time and reaches 12. An endless tween has no such end,
    // so it stops at 2 and never counts as completed.
    const Case cases[] = {
        {"stop where it is", false, 1, LoopType::Restart, 2, 0},
        {"complete", true, 1, LoopType::Restart, 4, 1},
        {"complete yoyo x2 ends at its start", true, 2, LoopType::Yoyo, 0, 1},
        {"complete incremental x3 ends after every step", true, 3, LoopType::Incremental, 12, 1},
        {"complete endless stays, no callback", true, -1, LoopType::Restart, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.SetLocalPosition({0, 0, 0});
        completed = 0;
        Tweener tween = Tween::LocalMoveX(t, 4, 1)
                            .SetEase(Ease::Linear)
                            .SetLoops(c.loops, c.type)
                            .OnComplete([this] { ++completed; });
        Seconds(0.5);
        EXPECT_EQ(Tween::Kill(t, c.complete), 1);
        EXPECT_NEAR(t.LocalPosition().x, c.expectedX, 1e-4f);
        EXPECT_EQ(completed, c.expectedCallbacks);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_FALSE(Tween::IsTweening(t));
        // Runs well past the tween's natural end, to show that a killed tween neither writes nor
        // calls back later.
        Seconds(1);
        EXPECT_NEAR(t.LocalPosition().x, c.expectedX, 1e-4f);
        EXPECT_EQ(completed, c.expectedCallbacks);
    }
}

TEST_F(TweenKill, KillTakesEveryTweenOfTheTargetAndNoOther) {
    SceneObject& other = SceneObject::Create("Other");
    Tween::LocalMoveX(t, 4, 1);
    Tween::Scale(t, 2.0f, 1);
    // Still waiting out its delay when killed, yet it counts among the three and is completed like
    // the others.
    Tween::LocalRotate(t, {0, 90, 0}, 1).SetDelay(3);
    Tweener untouched = Tween::LocalMoveX(other.GetTransform(), 4, 1);
    EXPECT_EQ(Tween::Kill(t, true), 3);
    ExpectNear(t.LocalPosition(), {4, 0, 0});
    ExpectNear(t.LocalScale(), {2, 2, 2});
    // Completed during its delay: the start values are read, then the end written.
    ExpectSameRotation(t.LocalRotation(), {0, 90, 0});
    EXPECT_TRUE(untouched.IsActive());
    // The killed tweens no longer belong to the target, so a second call finds none.
    EXPECT_EQ(Tween::Kill(t, true), 0);
}

TEST_F(TweenKill, RelativeTweenCompletedInItsDelayEndsRelativeToItsStart) {
    t.SetLocalPosition({1, 0, 0});
    Tween::LocalMove(t, {0, 0, 5}, 1).SetRelative().SetDelay(2);
    // The start (1, 0, 0) has to be read before the offset is added, giving (1, 0, 5). Skipping
    // that read because the delay has not passed would lose the 1.
    Tween::Kill(t, true);
    ExpectNear(t.LocalPosition(), {1, 0, 5});
}

TEST_F(TweenKill, CompletionCallbackMayStartANewTweenOnTheSameTarget) {
    // "kill the running tweens (completing them), then punch": a callback of
    // a completed tween that starts another tween on the target keeps it.
    Tweener next;
    Tween::LocalMoveY(t, 30, 1).OnComplete([&] {
        ++completed;
        // The tween being completed must not complete again here, or its callback would call
        // itself without end; the count of 1 below checks this.
        Tween::Kill(t, true);  // again, from inside: nothing left to kill but itself
        next = Tween::LocalMoveY(t, 0, 0.5f).SetEase(Ease::Linear);
    });
    Seconds(0.25);
    Tween::Kill(t, true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 30);
    EXPECT_TRUE(next.IsActive());
    // The new tween starts from the completed value 30, so half of its 0.5 s brings it to 15.
    Seconds(0.25);
    EXPECT_NEAR(t.LocalPosition().y, 15, 1e-4f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 0);
}

TEST_F(TweenKill, ChainedTweensRunOneAfterTheOther) {
    int landed = 0;
    Tween::LocalMoveY(t, 30, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        Tween::LocalMoveY(t, 0, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++landed; });
    });
    Seconds(0.5);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 30);
    // The second tween is created inside the first one's callback and is halfway after another
    // 0.25 s, so the chain loses no frame at the joint.
    Seconds(0.25);
    EXPECT_NEAR(t.LocalPosition().y, 15, 1e-4f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 0);
    EXPECT_EQ(landed, 1);
}

TEST_F(TweenKill, HandleKillsOnlyItsOwnTweenAndGoesStaleWhenTheRecordIsReused) {
    Tweener a = Tween::LocalMoveX(t, 4, 1);
    Tweener b = Tween::Scale(t, 2.0f, 1).OnComplete([this] { ++completed; });
    // Both tweens share a target, so killing through the handle must pick out one tween where
    // killing by target would take both.
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    b.Kill(true);
    EXPECT_EQ(completed, 1);
    ExpectNear(t.LocalScale(), {2, 2, 2});
    h.Step();  // the records are released

    Tweener c = Tween::LocalMoveX(t, 8, 1);
    a.Kill();  // a stale handle, perhaps to the same record as c: no effect
    // The setters must be ignored as well. If they reached c, the delay of 5 s would keep x from
    // arriving at 8 within the second below.
    b.SetLoops(-1).SetDelay(5).OnComplete([this] { completed += 100; });
    EXPECT_TRUE(c.IsActive());
    Seconds(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 8);
    EXPECT_EQ(completed, 1);
    // A handle that was never given a tween can be asked too, and reports inactive.
    EXPECT_FALSE(Tweener().IsActive());
}

TEST_F(TweenKill, DestroyedTargetTakesItsTweensWithoutCallbacks) {
    // A child with its own component, so the tweens are bound to the object's transform, to a
    // component below it and to the child's transform. Destroying the parent has to end them all.
    SceneObject& child = SceneObject::Create("Child", &t);
    Image& image = child.AddComponent<Image>();
    Tweener move = Tween::LocalMoveX(t, 4, 1).OnComplete([this] { ++completed; });
    Tweener fill = Tween::Fill(image, 0, 1).OnComplete([this] { ++completed; });
    Tweener childMove =
        Tween::LocalMoveZ(child.GetTransform(), 4, 1).OnComplete([this] { ++completed; });
    h.Step();
    Destroy(object);
    h.Step();  // freed at the end of this frame
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_FALSE(childMove.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
    Seconds(2);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenKill, DestroyedComponentStopsItsTweenBeforeTheNextStep) {
    Image& image = object.AddComponent<Image>();
    Tweener fill = Tween::Fill(image, 0, 1).OnComplete([this] { ++completed; });
    h.Step();
    // Only the component goes and its object lives on, so the tween has to follow the image itself
    // and not the object that holds it.
    Destroy(image);
    Seconds(2);
    EXPECT_FALSE(fill.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenKill, FloatTweenBoundToADestroyedObjectNeverCallsItsSetter) {
    SceneObject& owner = SceneObject::Create("Owner");
    int writes = 0;
    // Unlike the other tweens it has no property to write. The owner only bounds its life, and the
    // getter and setter are plain functions that could outlive it.
    Tween::Float(
        owner, [] { return 0.0f; }, [&](float) { ++writes; }, 1, 1);
    h.Step();
    const int before = writes;
    Destroy(owner);
    Seconds(1);
    EXPECT_EQ(writes, before + 1);  // the frame of the destroy still steps it
}

TEST_F(TweenKill, CallbackDestroyingItsTargetEndsItsOwnKill) {
    // A completion callback that destroys the object (at the end of the
    // frame) while the object's other tweens are still being completed.
    Tween::LocalMoveX(t, 4, 1).OnComplete([this] {
        ++completed;
        Destroy(object);
    });
    Tween::Scale(t, 0.0f, 1).OnComplete([this] { ++completed; });
    Seconds(0.25);
    // The destroy asked for by the first callback takes effect only at the end of a frame, so the
    // second tween can still be completed on a live target, which makes two callbacks.
    Tween::Kill(t, true);
    EXPECT_EQ(completed, 2);
    h.Step();
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenReset, EngineResetDropsEveryTween) {
    int completed = 0;
    // Declared outside the inner block, so the handle and the counter outlive the first harness
    // and can be checked under the second.
    Tweener tween;
    {
        Harness h;
        SceneObject& o = SceneObject::Create("O");
        tween = Tween::LocalMoveX(o.GetTransform(), 1, 1).OnComplete([&] { ++completed; });
        EXPECT_EQ(Tween::ActiveCount(), 1);
    }
    Harness h;
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_FALSE(tween.IsActive());
    // The tween lasts 1 s. At 1/60 s a frame, 100 frames are about 1.7 s, long enough for a
    // surviving tween to finish and raise the counter.
    h.Step(100);
    EXPECT_EQ(completed, 0);
}
