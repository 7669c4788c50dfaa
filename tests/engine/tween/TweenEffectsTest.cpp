/*
 * Checks the path and the resting place of punch and jump tweens. A punch is a swing away from a
 * value and back to it, so its tests watch the extremes on the way and the start value at the end.
 * A jump is a straight move with arcs added in y, so its tests compare the height above the line
 * at chosen times. Most tests use the shared 1/8 s frames; the punch shapes are sampled on finer
 * ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TweenFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

using namespace engine;
using namespace tweentest;

namespace {

// The base fixture's harness is constructed before these members, so the engine is already up when
// the object is created.
class TweenEffects : public TweenFixture {
protected:
    SceneObject& object = SceneObject::Create("Object");
    Transform& t = object.GetTransform();
};

// 1/80 s frames, to sample the shape of short punches finely.
HarnessOptions FineFrames() {
    // A 0.2 s punch gets 16 samples at this rate; 1/8 s frames would give it fewer than two and
    // miss its peak.
    HarnessOptions options;
    options.frameTime = 1.0 / 80.0;
    return options;
}

}  // namespace

TEST(TweenPunch, ReturnsToItsStartAndSwingsAsAsked) {
    enum class What { Position, Scale, Rotation };
    struct Case {
        std::string name;
        What what;
        Vector3 punch;
        float duration;
        int vibrato;
        float elasticity;
        bool swingsBack;  // goes past the start on the other side
    };
    const Case cases[] = {
        {"gate rotation", What::Rotation, {15, 0, 0}, 0.2f, 0, 0, false},
        {"button scale", What::Scale, {0.35f, 0.35f, 0.35f}, 0.35f, 0, 0, false},
        {"quiver scale", What::Scale, {0.2f, 0, 0.2f}, 0.2f, 1, 1, false},
        {"lock scale", What::Scale, {0, 0, 1}, 0.5f, 2, 1, true},
        {"lock scale, no elasticity", What::Scale, {0, 0, 1}, 0.5f, 2, 0, false},
        {"position", What::Position, {0, 2, 0}, 1, 10, 1, true},
        {"arrow rotation", What::Rotation, {5, 0, 12}, 0.2f, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(FineFrames());
        Transform& t = SceneObject::Create("Punched").GetTransform();
        const Vector3 rest = c.what == What::Scale ? Vector3(1, 1, 1) : Vector3(0, 0, 0);
        t.SetLocalScale({1, 1, 1});
        // Offset from the rest value along the punch, in units of the punch.
        auto along = [&] {
            // Dividing by the squared length makes an offset equal to the punch read as 1. For the
            // punch (0, 2, 0) this is (0, 0.5, 0), and an offset of 2 in y gives 2 * 0.5 = 1.
            const Vector3 unit = c.punch / glm::dot(c.punch, c.punch);
            switch (c.what) {
                case What::Position:
                    return glm::dot(t.LocalPosition() - rest, unit);
                case What::Scale:
                    return glm::dot(t.LocalScale() - rest, unit);
                case What::Rotation: {
                    Vector3 e = t.LocalEulerAngles();
                    // Small negative turns can come back as angles near 360, so 355 is read as -5.
                    // Otherwise a swing to the other side would look like a huge positive one.
                    for (int i = 0; i < 3; ++i)
                        if (e[i] > 180) e[i] -= 360;
                    return glm::dot(e, unit);
                }
            }
            return 0.0f;
        };
        Tweener punch = [&] {
            switch (c.what) {
                case What::Position:
                    return Tween::PunchPosition(t, c.punch, c.duration, c.vibrato, c.elasticity);
                case What::Scale:
                    return Tween::PunchScale(t, c.punch, c.duration, c.vibrato, c.elasticity);
                case What::Rotation:
                    break;
            }
            return Tween::PunchRotation(t, c.punch, c.duration, c.vibrato, c.elasticity);
        }();
        float highest = 0, lowest = 0;
        // The loop ends with the tween itself, so the last sample is taken in the frame in which
        // it finishes.
        while (punch.IsActive()) {
            h.Step();
            highest = std::max(highest, along());
            lowest = std::min(lowest, along());
        }
        EXPECT_NEAR(highest, 1, 0.05f);  // reaches the punch
        if (c.swingsBack)
            EXPECT_LT(lowest, -0.1f);
        else
            EXPECT_GT(lowest, -1e-3f);
        // All three channels are checked for every case, so a punch must restore its own value and
        // leave the other two alone.
        ExpectNear(t.LocalPosition(), {0, 0, 0}, 1e-5f);
        ExpectNear(t.LocalScale(), {1, 1, 1}, 1e-5f);
        ExpectSameRotation(t.LocalRotation(), {0, 0, 0}, 1e-6f);
    }
}

TEST_F(TweenEffects, PunchPlayedTwiceAndKilledWithCompletionRestsAtItsStart) {
    t.SetLocalEulerAngles({0, 10, 0});
    // Two loops of 0.2 s last 0.4 s: the tween is in its second loop at 0.25 s and over by 0.5 s.
    Tweener punch = Tween::PunchRotation(t, {5, 0, 12}, 0.2f, 1, 1).SetLoops(2);
    Seconds(0.25);
    EXPECT_TRUE(punch.IsActive());
    EXPECT_GT(std::abs(glm::dot(t.LocalRotation(), math::FromEuler({0, 10, 0}))), 0.0f);
    Seconds(0.25);
    EXPECT_FALSE(punch.IsActive());
    ExpectSameRotation(t.LocalRotation(), {0, 10, 0});

    t.SetLocalPosition({1, 2, 3});
    Tween::PunchPosition(t, {0, 1, 0}, 1);
    Seconds(0.25);
    // A punch ends where it began, so completing it early puts the position back to (1, 2, 3)
    // rather than at the peak.
    Tween::Kill(t, true);
    ExpectNear(t.LocalPosition(), {1, 2, 3});
}

TEST_F(TweenEffects, JumpLandsExactlyOnItsEnd) {
    struct Case {
        const char* name;
        int jumps;
        float power;
        Vector3 end;
        float heightAtQuarter, heightAtHalf;  // above the straight line
    };
    // The heights fit a parabola per jump, 4 * p * (1 - p) * power. One jump of power 2 has 4 *
    // 0.25 * 0.75 * 2 = 1.5 at a quarter and 2 at half. With two jumps, a quarter is the top of
    // the first arc and half is the landing between them.
    const Case cases[] = {
        {"one jump", 1, 2, {-6.3f, 0.5f, 12}, 1.5f, 2},
        {"two jumps", 2, 3, {4, 0, 0}, 3, 0},
        {"zero jumps count as one", 0, 2, {0, 0, 8}, 1.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 start(0, 0, 10);
        t.SetPosition(start);
        Tweener jump = Tween::Jump(t, c.end, c.power, c.jumps, 1).SetEase(Ease::Linear);
        Seconds(0.25);
        // For the first case the line is at (-1.575, 0.125, 10.5) after a quarter, and the arc
        // lifts y to 1.625.
        ExpectNear(t.Position(), glm::mix(start, c.end, 0.25f) + Vector3(0, c.heightAtQuarter, 0));
        Seconds(0.25);
        ExpectNear(t.Position(), glm::mix(start, c.end, 0.5f) + Vector3(0, c.heightAtHalf, 0));
        Seconds(0.5);
        EXPECT_FALSE(jump.IsActive());
        // Compared exactly, without a tolerance, so the last step has to write the end value
        // itself rather than a rounded sum.
        EXPECT_EQ(t.Position(), c.end);
    }
}

TEST_F(TweenEffects, JumpWithTheDefaultEaseAndAParentEndsOnItsWorldTarget) {
    SceneObject& parent = SceneObject::Create("Parent");
    // With the parent at z = 50, the world target z = 52 is 2 in local space. Mixing up the two
    // spaces would miss the target by 50.
    parent.GetTransform().SetPosition({0, 0, 50});
    t.SetParent(&parent.GetTransform());
    bool goForward = false;
    Tween::Jump(t, {-6.3f, 0.5f, 52}, 2, 1, 1).OnComplete([&] { goForward = true; });
    Seconds(0.5);
    EXPECT_GT(t.Position().y, 0.5f);
    Seconds(0.5);
    EXPECT_TRUE(goForward);
    ExpectNear(t.Position(), {-6.3f, 0.5f, 52});

    t.SetLocalPosition({0, 0, 0});
    Tween::LocalJump(t, {0, 0, 2}, 1, 1, 0.5f).SetRelative();
    Seconds(0.5);
    ExpectNear(t.LocalPosition(), {0, 0, 2});
}
