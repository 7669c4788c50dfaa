/*
 * Follows one small tree from JSON to destruction: its fields are parsed, its refs resolved, its
 * components woken and updated once, and its child goes when the root does.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/harness/Harness.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Recorder;

TEST(Smoke, TemplateWithRefsBuildsAndWakes) {
    Harness h;
    Journal().clear();
    auto& root = h.Instantiate(R"({
        "name": "Root", "tag": "Player",
        "components": [ { "type": "Recorder", "label": "a", "speed": 2.5, "mood": "Angry",
                          "rows": [ {"level": 1, "price": 10} ],
                          "target": {"ref": "Child"}, "peer": {"ref": "Child"}, "anchor": {"ref": "/Child"} } ],
        "children": [ { "name": "Child", "components": [ { "type": "Recorder", "label": "b" } ] } ] })");
    auto* a = root.GetComponent<Recorder>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->speed, 2.5f);
    EXPECT_EQ(a->mood, enginetest::Mood::Angry);
    ASSERT_EQ(a->rows.size(), 1u);
    EXPECT_EQ(a->rows[0].price, 10.0f);
    ASSERT_TRUE(a->peer);
    EXPECT_EQ(a->peer->label, "b");
    EXPECT_EQ(a->target.Get(), &a->peer->Owner());
    EXPECT_EQ(a->anchor.Get(), &a->peer->GetTransform());
    // Compared in full, hence the clear before building: each object wakes and is enabled before
    // the next one, parent first.
    EXPECT_EQ((std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}),
              Journal());
    h.Step();
    EXPECT_EQ(a->updates, 1);
    // Copied out because a belongs to root and cannot be read once root has gone.
    Ref<Recorder> peer = a->peer;
    Destroy(root);
    h.Step();
    EXPECT_FALSE(peer) << "destroying the root destroys its children";
}
