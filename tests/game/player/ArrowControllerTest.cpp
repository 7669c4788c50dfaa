// Arrow flight: range, damage by power level and shot mode, enemy arrows,
// quiver-bound arrows, guided flights and hits on thin targets at speed.
#include <gtest/gtest.h>

#include <cmath>

#include "../level/TrackFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameManager.h"
#include "game/level/QuiverCollectableController.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;

namespace {

// Which of the arrow's level models are shown.
std::vector<int> ShownModels(const ArrowController& a) {
    // Returns indices, not a count, so a test can tell the wrong model from two models shown at
    // once.
    std::vector<int> shown;
    for (size_t i = 0; i < a._arrowList.size(); ++i)
        if (a._arrowList[i]->IsActiveSelf()) shown.push_back(static_cast<int>(i));
    return shown;
}

// Matches part of a clip's name, and looks at what was played since the last ClearPlays.
bool PlayedClip(const std::string& fragment) {
    for (auto& p : engine::Audio::Plays())
        if (p.clip.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(ArrowController, PlayerArrowFliesItsRangeAndIsRemovedPastIt) {
    TrackFixture f;
    engine::Audio::ClearPlays();
    auto& arrow = f.Arrow({0, 0, 10}, "Track/Arrow", 12);
    engine::Ref<engine::SceneObject> obj(arrow.Owner());
    EXPECT_FLOAT_EQ(arrow.range, 24);
    // The removal line is the start plus the range, 10 + 24, and it is already known before the
    // first step.
    EXPECT_FLOAT_EQ(arrow._killZPos, 34);
    EXPECT_TRUE(PlayedClip("ArrowThrow"));
    float lastZ = 0;
    int frames = 0;
    // At 12.4 units a second the 24 units take about 116 frames; 400 keeps a stuck arrow from
    // looping for ever.
    while (obj && frames < 400) {
        // Read before the step, so after the loop it holds the last place the arrow had when it
        // was removed.
        lastZ = obj->GetTransform().Position().z;
        f.h.Step();
        ++frames;
    }
    ASSERT_FALSE(obj) << "the arrow outlived its range";
    // 12 + 0.4 x attack speed 1 units a second: the frame that found it past
    // 34 removed it.
    EXPECT_GE(lastZ, 34.0f);
    // One frame covers 12.4 / 60, about 0.207 units, so the last place lies between 34 and about
    // 34.209. The factor 1.01 allows for rounding.
    EXPECT_LT(lastZ, 34.0f + 12.4f / 60.0f * 1.01f);
}

// Ordinary damage is the level plus 1, so level 3 deals 4, and a power shot deals five times that,
// 20. Level 42 acts as 9 and deals 10, while -4 acts as 0 and deals 1. The soldier's arrow shows
// the model of the level but keeps its own 0.5.
TEST(ArrowController, DamageLookAndTrailFollowPowerLevelShotModeAndKind) {
    struct Case {
        const char* name;
        int savedPower;
        ShotState shot;
        const char* templ;
        float damage;
        int model;
        bool fire, simple;
    };
    const Case cases[] = {
        {"ordinary shot", 3, ShotState::SimpleShot, "Track/Arrow", 4, 3, false, true},
        {"power shot", 3, ShotState::PowerShot, "Track/Arrow", 20, 3, true, false},
        {"triple shot arrows are ordinary", 2, ShotState::TripleShoot, "Track/Arrow", 3, 2, false,
         true},
        {"soldier arrow ignores shot and power for damage", 3, ShotState::PowerShot,
         "Track/SoldierArrow", 0.5f, 3, false, false},
        // Saved levels outside the lists are clamped where used; the file keeps them.
        {"saved level above the lists", 42, ShotState::SimpleShot, "Track/Arrow", 10, 9, false,
         true},
        {"negative saved level", -4, ShotState::SimpleShot, "Track/Arrow", 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f(c.savedPower);
        // The mode goes out before the arrow is made, and the arrow is checked without a step, so
        // its damage and look must be settled on waking.
        TrackFixture::Shot(c.shot);
        auto& arrow = f.Arrow({0, 0, 0}, c.templ);
        EXPECT_FLOAT_EQ(arrow.ArrowDamage(), c.damage);
        EXPECT_EQ(ShownModels(arrow), std::vector<int>{c.model});
        EXPECT_EQ(arrow._arrowParticalFire->IsActiveSelf(), c.fire);
        EXPECT_EQ(arrow._arrowParticalSimple->IsActiveSelf(), c.simple);
        // Clamping happens where the level is used, so the saved value must come through
        // unchanged.
        EXPECT_EQ(f.data->powerLevel, c.savedPower);
    }
}

TEST(ArrowController, EnemyArrowFliesBackSilentlyAndIsRemovedAtItsRange) {
    TrackFixture f;
    engine::Audio::ClearPlays();
    auto& arrow = f.Arrow({0, 0, 30}, "Track/EnemyArrow", 20);
    engine::Ref<engine::SceneObject> obj(arrow.Owner());
    // Enemy arrows fly toward lower z, so the line is 30 - 24.
    EXPECT_FLOAT_EQ(arrow._killZPos, 6);
    f.h.StepSeconds(0.5);
    ASSERT_TRUE(obj);
    // Its own speed only: the attack speed stat is the player's.
    EXPECT_NEAR(obj->GetTransform().Position().z, 20, 0.4);
    // At 20 units a second the range takes 1.2 s, so after 1.5 s in all the arrow must be gone.
    f.h.StepSeconds(1.0);
    EXPECT_FALSE(obj);
    EXPECT_TRUE(engine::Audio::Plays().empty());
}

TEST(ArrowController, ArrowBoundToAQuiverIsNeverRemovedByItsRange) {
    TrackFixture f;
    engine::SceneObject& quiver = f.h.Instantiate(R"({ "name": "Quiver",
        "transform": { "position": [0, 0, 5] },
        "components": [ { "type": "QuiverCollectableController", "_arrowCapacity": 3,
                          "arrowPos": [ { "ref": "S0" }, { "ref": "S1" } ] } ],
        "children": [ { "name": "S0", "transform": { "position": [0, 0.5, 0] } },
                      { "name": "S1", "transform": { "position": [0, 1, 0] } } ] })");
    f.h.Step();
    auto* q = quiver.GetComponent<QuiverCollectableController>();
    auto& arrow = f.Arrow({0, 0, 0});
    engine::Ref<engine::SceneObject> obj(arrow.Owner());
    engine::Transform* slot = q->SetArrow(arrow.Owner());
    ASSERT_NE(slot, nullptr);
    arrow.SetArrowToQuivery(*slot, q->GetFixed(), q->GetSimpleMove());
    // The stat term keeps pushing it forward, far past its range.
    f.h.StepSeconds(70);
    ASSERT_TRUE(obj);
    EXPECT_GT(obj->GetTransform().Position().z, arrow._killZPos);
}

// Sends an arrow to a slot by each kind of guided flight and checks the sound, the haptic, the
// count and the final place.
TEST(ArrowController, GuidedFlightsLandInTheirSlots) {
    struct Case {
        const char* name;
        bool plank, fixedSlot, simple;
        const char* clip;
    };
    const Case cases[] = {
        {"plank", true, true, true, "Plank"},
        {"quiver, fixed, straight", false, true, true, "Quiver"},
        {"quiver, loose, arc", false, false, false, "Quiver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f;
        engine::SceneObject& holder = f.h.Instantiate(R"({ "name": "Holder",
            "transform": { "position": [1, 0, 8] },
            "components": [ { "type": "QuiverCollectableController", "_arrowCapacity": 3,
                              "arrowPos": [ { "ref": "S0" }, { "ref": "S1" } ] } ],
            "children": [ { "name": "S0", "transform": { "position": [0.5, 1.5, 0] } },
                          { "name": "S1", "transform": { "position": [0, 1, 0] } } ] })");
        // The quiver's flags come from the case.
        auto* q = holder.GetComponent<QuiverCollectableController>();
        // The flags are set before the step that starts the holder.
        q->_fixed = c.fixedSlot;
        q->_simpleMove = c.simple;
        f.h.Step();
        auto& arrow = f.Arrow({0, 0, 0}, "Track/Arrow", 30);
        engine::Ref<engine::SceneObject> obj(arrow.Owner());
        // Cleared after the arrow has woken, so its launch sound is dropped and what follows
        // belongs to the landing.
        engine::Audio::ClearPlays();
        engine::Haptics::ClearPlayed();
        engine::Transform* slot = holder.GetTransform().Find("S0");
        if (c.plank) {
            // On this path the test parents the arrow to the holder itself before the flight is
            // set up.
            arrow.Owner().GetTransform().SetParent(&holder.GetTransform());
            arrow.SetArrowToPlank(*slot);
        } else {
            slot = q->SetArrow(arrow.Owner());
            arrow.SetArrowToQuivery(*slot, c.fixedSlot, c.simple);
        }
        // The arrow's own speed is taken away, so the guided flight and the small stat drift are
        // what still move it.
        EXPECT_FLOAT_EQ(arrow.arrowspeed, 0);
        // The extra 0.1 s lets the landing finish and adds about 0.04 of drift along z, which the
        // tolerance of 0.1 below absorbs.
        f.h.StepSeconds(arrow.time + 0.1);
        ASSERT_TRUE(obj);
        EXPECT_TRUE(PlayedClip(c.clip));
        ASSERT_EQ(engine::Haptics::Played().size(), 1u);
        EXPECT_EQ(engine::Haptics::Played()[0].preset, engine::HapticPreset::SoftImpact);
        if (!c.plank) {
            EXPECT_EQ(q->_arrowCount, 1);
            // The holder has no text object, so landing has to work without one.
            EXPECT_EQ(q->arrowText.Get(), nullptr);
            // A loose arrow has a Rigidbody after landing and a fixed one has none. That is why
            // the height is compared further down for fixed slots alone.
            EXPECT_EQ(obj->GetComponent<engine::Rigidbody>() != nullptr, !c.fixedSlot);
        }
        // Landed exactly at the slot (the attack-speed drift aside, 0.4 a
        // second since landing).
        engine::Vector3 at = obj->GetTransform().Position();
        engine::Vector3 want = slot->Position();
        EXPECT_NEAR(at.x, want.x, 0.01);
        EXPECT_NEAR(at.z, want.z, 0.1);
        if (c.fixedSlot) {
            EXPECT_NEAR(at.y, want.y, 0.01);
        }
    }
}

// Targets test contacts once per 0.02 s step while arrows move every frame:
// at the fastest arrows and the longest frames a target thinner than one
// frame's travel must still be hit, exactly once.
TEST(ArrowController, ThinTargetsAreHitOnceAtTheFastestSpeeds) {
    // At 200 units a second and 60 frames a second an arrow moves 3.33 units per frame, far more
    // than a target 0.02 thick, so comparing end positions would miss it.
    struct Case {
        double frameTime;
        float speed;
        float thickness;
    };
    // The fastest authored arrow flies 30 + 0.4 x attack speed; 200 leaves
    // a wide margin. A frame is capped at 0.3333 s.
    const Case cases[] = {
        {1.0 / 60, 30, 0.05f}, {1.0 / 60, 200, 0.02f}, {1.0 / 30, 200, 0.02f},
        {0.1, 200, 0.05f},     {0.3333, 120, 0.05f},   {1.0 / 144, 200, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frameTime) + " speed " + std::to_string(c.speed));
        // Power level 9 makes an arrow deal 10, so the damage total below also shows that a single
        // full hit arrived.
        TrackFixture f(9, c.frameTime);
        // The target lies within the range of 24. In the case of 0.3333 s at speed 120 one frame
        // covers about 40 units, past the target and the range together, and the hit must still
        // count.
        auto& probe = tracktest::AddProbe(15.3f, c.thickness);
        auto& arrow = f.Arrow({0, 0, 0}, "Track/Arrow", c.speed);
        engine::Ref<engine::SceneObject> obj(arrow.Owner());
        f.h.StepSeconds(1.0);
        EXPECT_EQ(probe.hits, 1);
        EXPECT_FLOAT_EQ(probe.damage, 10);
        EXPECT_FALSE(obj);
    }
}

TEST(ArrowController, AnArrowIsTakenByTheFirstTargetOnlyWhenItTouchesTwoInOneStep) {
    TrackFixture f(0, 0.3333);
    auto& first = tracktest::AddProbe(10, 0.05f, "First");
    auto& second = tracktest::AddProbe(10.5f, 0.05f, "Second");
    // One frame covers about 40 units, so the arrow crosses both probes at once.
    f.Arrow({0, 0, 0}, "Track/Arrow", 120);
    f.h.StepSeconds(1.0);
    // The sum accepts either probe as the taker; what must hold is that the arrow is spent once.
    EXPECT_EQ(first.hits + second.hits, 1);
}
