/*
 * Checks rotation conversions and the transform hierarchy: world and local poses, parenting,
 * active state, child paths and sibling order. The tests that create scene objects keep a Harness
 * alive while they do so. Expected positions come from quarter turns and whole scales, so they can
 * be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "tests/engine/VectorExpect.h"

using namespace engine;
using enginetest::ExpectNear;

TEST(Transform, EulerRoundTripInYXZOrder) {
    struct Case {
        Vector3 euler;
        Vector3 forward;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}}, {{0, 0, 90}, {0, 0, 1}},
        {{30, 45, 10}, {}},      {{350, 200, 5}, {}},
    };
    for (const auto& c : cases) {
        Quaternion q = math::FromEuler(c.euler);
        Vector3 back = math::ToEuler(q);
        Quaternion q2 = math::FromEuler(back);
        // The angles may come back as a different triple for the same rotation, so the quaternions
        // are compared instead. q and -q are also one rotation, hence the absolute value of the
        // dot product, which is 1 when they match.
        EXPECT_NEAR(std::abs(glm::dot(q, q2)), 1.0f, 1e-5f)
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        // Cases with an empty forward have length 0 and check the round trip alone.
        if (glm::length(c.forward) > 0) ExpectNear(q * Vector3(0, 0, 1), c.forward);
    }
    // Y*X*Z: the Z rotation is applied first.
    ExpectNear(
        math::FromEuler({0, 90, 90}) * Vector3(1, 0, 0),
        math::AngleAxis(90, {0, 1, 0}) * (math::AngleAxis(90, {0, 0, 1}) * Vector3(1, 0, 0)));
}

TEST(Transform, SetParentKeepsWorldPoseByDefault) {
    Harness h;
    auto& parent = SceneObject::Create("P");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = SceneObject::Create("C");
    child.GetTransform().SetPosition({10, 0, 5});
    child.GetTransform().SetParent(&parent.GetTransform());
    ExpectNear(child.GetTransform().Position(), {10, 0, 5});
    ExpectNear(child.GetTransform().LossyScale(), {1, 1, 1});
    // The child lies (0, 0, 5) from the parent in world space. Undoing the 90 degree yaw gives
    // (-5, 0, 0), and dividing by the scale of 2 gives (-2.5, 0, 0).
    ExpectNear(child.GetTransform().LocalPosition(), {-2.5f, 0, 0});

    auto& other = SceneObject::Create("O");
    other.GetTransform().SetLocalPosition({1, 0, 0});
    other.GetTransform().SetParent(&parent.GetTransform(), false);
    ExpectNear(other.GetTransform().LocalPosition(), {1, 0, 0});
    // With false the local values stay and the world pose changes: (1, 0, 0) is scaled to (2, 0,
    // 0), turned to (0, 0, -2) and moved by the parent's 10 in x.
    ExpectNear(other.GetTransform().Position(), {10, 0, -2});
}

TEST(Transform, PointAndDirectionTransforms) {
    Harness h;
    auto& o = SceneObject::Create("O");
    auto& t = o.GetTransform();
    t.SetPosition({0, 1, 0});
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    // The yaw turns (0, 0, 2) into (2, 0, 0), then the position adds 1 in y. The direction below
    // gets the turn but not the position.
    ExpectNear(t.TransformPoint({0, 0, 2}), {2, 1, 0});
    ExpectNear(t.InverseTransformPoint({2, 1, 0}), {0, 0, 2});
    ExpectNear(t.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(t.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST(Transform, ReparentingUnderInactiveParentDeactivates) {
    Harness h;
    auto& parent = SceneObject::Create("P");
    parent.SetActive(false);
    auto& child = SceneObject::Create("C");
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    // The child was never switched off itself, just held inactive by its parent, so detaching it
    // is enough to make it active again.
    child.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(child.IsActiveInHierarchy());
    // A cycle is refused.
    child.GetTransform().SetParent(&parent.GetTransform());
    // The child already hangs below the parent, so the call must leave the parent a root and log
    // the refusal.
    parent.GetTransform().SetParent(&child.GetTransform());
    EXPECT_EQ(parent.GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(h.Logs().Contains("descendant"));
}

TEST(Transform, FindAndSiblings) {
    Harness h;
    auto& root = SceneObject::Create("R");
    auto& a = SceneObject::Create("A", &root.GetTransform());
    auto& b = SceneObject::Create("B", &root.GetTransform());
    SceneObject::Create("X", &a.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("A/X")->Owner().GetName(), "X");
    EXPECT_EQ(a.GetTransform().Find("../B"), &b.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("Nope"), nullptr);
    b.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(&root.GetTransform().GetChild(0), &b.GetTransform());
    // B moved to index 0, which pushes A from 0 to 1.
    EXPECT_EQ(a.GetTransform().GetSiblingIndex(), 1);
}
