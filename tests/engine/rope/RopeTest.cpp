/*
 * Stretches a rope between two anchors and checks its length, sag, tearing and colour. The rope
 * measures its rest length in its first step, and its stretch is the anchor distance divided by
 * that length. The tests therefore step once before they move the tip, then step again so the
 * particles can react. The fixture counts tears through a listener on its own rope.
 */
#include <gtest/gtest.h>

#include "engine/harness/Harness.h"
#include "engine/rope/Rope.h"

using namespace engine;

namespace {

// A hook-like assembly: two anchors 5 apart and a rope between them.
const char* kAssembly = R"({ "name": "Hook",
    "children": [
        { "name": "Bow", "transform": { "position": [0, 0, 0] } },
        { "name": "Tip", "transform": { "position": [0, 0, 5] } },
        { "name": "Rope", "components": [ { "type": "Rope", "start": { "ref": "../Bow" },
                                            "end": { "ref": "../Tip" }, "tearLimit": 1.5 } ] } ] })";

struct RopeSimulation : ::testing::Test {
    Harness h;
    Rope* rope = nullptr;
    Transform* tip = nullptr;
    int torn = 0;

    void SetUp() override {
        auto& root = h.Instantiate(kAssembly);
        rope = root.GetTransform().Find("Rope")->GetComponent<Rope>();
        tip = root.GetTransform().Find("Tip");
        rope->AddTornListener([this](Rope&) { ++torn; });
        h.Step();  // start step: the rest length is measured
    }
    void PullTipTo(float z) {
        tip->SetPosition({0, 0, z});
        h.Step(30);
    }
};

}  // namespace

TEST_F(RopeSimulation, RestLengthIsTakenAtStartAndSlackRopeSags) {
    EXPECT_FLOAT_EQ(rope->RestLength(), 5.0f);
    // The anchors are now 3 apart with 5 of rope between them, so the spare length has to hang
    // down in the middle.
    PullTipTo(3);
    const auto& p = rope->Particles();
    EXPECT_EQ(p.front(), Vector3(0, 0, 0));
    EXPECT_EQ(p.back(), Vector3(0, 0, 3));
    EXPECT_LT(p[p.size() / 2].y, -0.5f);
}

TEST_F(RopeSimulation, NeverTearsWhileTearingIsOff) {
    PullTipTo(20);
    // 20 / 5 = 4, far past the tear limit of 1.5, so only the switch keeps the rope whole.
    EXPECT_NEAR(rope->Stretch(), 4.0f, 1e-5f);
    EXPECT_FALSE(rope->IsTorn());
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(rope->Particles().back(), Vector3(0, 0, 20));
}

TEST_F(RopeSimulation, TearsOncePastItsLimitWhileTearingIsOn) {
    PullTipTo(20);
    rope->tearingEnabled = true;  // an overstretched rope breaks on the next step
    h.Step();
    EXPECT_TRUE(rope->IsTorn());
    EXPECT_EQ(torn, 1);

    auto& again = h.Instantiate(kAssembly);
    Rope* second = again.GetTransform().Find("Rope")->GetComponent<Rope>();
    Transform* secondTip = again.GetTransform().Find("Tip");
    second->tearingEnabled = true;
    h.Step();
    secondTip->SetPosition({0, 0, 7});  // 1.4 times the rest length: holds
    h.Step(10);
    EXPECT_FALSE(second->IsTorn());
    secondTip->SetPosition({0, 0, 8});  // 1.6 times: breaks
    h.Step();
    ASSERT_TRUE(second->IsTorn());

    // The parted halves no longer hold each other: they fall apart.
    h.Step(60);
    // The listener sits on the first rope alone, so a count still at 1 shows that its tear is not
    // reported again in later steps.
    EXPECT_EQ(torn, 1);
    const auto& p = second->Particles();
    // The gap lies between particle link and particle link + 1, while the end particles stay on
    // their anchors.
    const int link = second->TornLink();
    ASSERT_GE(link, 0);
    EXPECT_GT(glm::distance(p[static_cast<size_t>(link)], p[static_cast<size_t>(link) + 1]), 1.0f);
    EXPECT_EQ(p.front(), Vector3(0, 0, 0));
    EXPECT_EQ(p.back(), Vector3(0, 0, 8));
}

TEST(Rope, ColourComesFromItsMaterial) {
    Harness h;
    h.WriteResource("ropes/Red.json", R"({ "type": "RopeMaterial", "color": "#FF0000" })");
    auto& obj = h.Instantiate(R"({ "name": "R", "components": [
        { "type": "Rope", "material": "ropes/Red", "color": [0, 0, 1] } ] })");
    auto* rope = obj.GetComponent<Rope>();
    EXPECT_EQ(rope->GetColor(), (Color{1, 0, 0, 1}));
    // With a material set, its red wins over the component's own colour; without one the rope
    // falls back to that blue.
    rope->material = nullptr;
    EXPECT_EQ(rope->GetColor(), (Color{0, 0, 1, 1}));
    h.Step();
    EXPECT_TRUE(h.Logs().Contains("Rope:Start:the rope on R needs a start and an end"));
}
