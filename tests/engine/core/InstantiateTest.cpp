/*
 * Checks what cloning a live object with Instantiate carries over: field values, references,
 * active state, pose and parent. Most originals are built from JSON with Recorder components and
 * changed afterwards, so that a copy of the live state can be told from a second load of the
 * source. Callback order is read from a journal shared by all Recorders, which has to be cleared
 * after the original wakes and before the clone is made.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/harness/Harness.h"

using namespace engine;
using enginetest::Recorder;

TEST(Instantiate, CloneCopiesCurrentValuesAndRemapsInsideRefs) {
    Harness h;
    auto& outside = h.Instantiate(
        R"({"name": "Outside", "components": [ {"type": "Recorder", "label": "out"} ]})");
    auto& original = h.Instantiate(R"({ "name": "Enemy",
        "components": [ { "type": "Recorder", "label": "enemy", "peer": {"ref": "Bow"}, "anchor": {"ref": "Bow"} } ],
        "children": [ { "name": "Bow", "components": [ {"type": "Recorder", "label": "bow"} ] } ] })");
    auto* rec = original.GetComponent<Recorder>();
    rec->speed = 9;  // a live change after loading is copied too
    // Points at an object outside the cloned tree, unlike peer and anchor, which point at the
    // child Bow. The clone must keep the first and redirect the other two.
    rec->target = Ref<SceneObject>(outside);
    rec->rows = {{2, 5.5f}};

    SceneObject& copy = Instantiate(original);
    auto* c = copy.GetComponent<Recorder>();
    ASSERT_NE(c, rec);
    EXPECT_EQ(c->speed, 9.0f);
    EXPECT_EQ(c->rows[0].price, 5.5f);
    EXPECT_EQ(c->target.Get(), &outside) << "refs outside the copy are kept";
    SceneObject* copiedBow = &copy.GetTransform().GetChild(0).Owner();
    EXPECT_EQ(&c->peer->Owner(), copiedBow) << "refs inside the copy point at the copies";
    EXPECT_EQ(c->anchor.Get(), &copiedBow->GetTransform());
    // Guards against a shared reference: the original must still point at its own Bow after the
    // clone was remapped.
    EXPECT_NE(&c->peer->Owner(), &rec->peer->Owner());
    EXPECT_EQ(copy.GetName(), "Enemy(Clone)");
}

TEST(Instantiate, CloneWakesAfterEverythingIsCopied) {
    Harness h;
    enginetest::Journal().clear();
    auto& original =
        h.Instantiate(R"({ "name": "A", "components": [ {"type": "Recorder", "label": "a"} ],
        "children": [ { "name": "B", "components": [ {"type": "Recorder", "label": "b"} ] } ] })");
    original.GetComponent<Recorder>()->label = "a2";
    original.GetTransform().GetChild(0).Owner().GetComponent<Recorder>()->label = "b2";
    // Drops the entries written when the original woke, leaving only those of the clone.
    enginetest::Journal().clear();
    Instantiate(original);
    // The changed labels appear already in the Awake entries, so the values were in place before
    // the first callback ran. The parent wakes completely before its child.
    EXPECT_EQ(enginetest::Journal(),
              (std::vector<std::string>{"a2.Awake", "a2.OnEnable", "b2.Awake", "b2.OnEnable"}));
}

TEST(Instantiate, InactiveOriginalGivesInactiveCopy) {
    Harness h;
    auto& original =
        h.Instantiate(R"({"name": "A", "active": false, "components": [ {"type": "Recorder"} ]})");
    enginetest::Journal().clear();
    SceneObject& copy = Instantiate(original);
    EXPECT_FALSE(copy.IsActiveSelf());
    // An inactive copy gets neither Awake nor OnEnable, so the journal stays empty.
    EXPECT_TRUE(enginetest::Journal().empty());
}

TEST(Instantiate, PoseAndParent) {
    Harness h;
    auto& parent = SceneObject::Create("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    auto& original = SceneObject::Create("A");
    original.GetTransform().SetPosition({1, 2, 3});
    SceneObject& world = Instantiate(original);
    EXPECT_EQ(world.GetTransform().Position(), Vector3(1, 2, 3));
    SceneObject& under = Instantiate(original, &parent.GetTransform());
    // With only a parent given, the original's local pose is kept under it. The parent sits at x =
    // 10, so the copy ends up at (11, 2, 3) in the world.
    EXPECT_EQ(under.GetTransform().LocalPosition(), Vector3(1, 2, 3));
    SceneObject& placed =
        Instantiate(original, Vector3(0, 0, 5), math::Identity(), &parent.GetTransform());
    // A position passed in is a world position even with a parent: under this one, the local
    // position comes to (-10, 0, 5).
    EXPECT_EQ(placed.GetTransform().Position(), Vector3(0, 0, 5));
}
