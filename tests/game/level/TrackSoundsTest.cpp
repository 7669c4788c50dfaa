// What the track sounds like: each object hit by an arrow plays its authored
// clip from the shipped templates, a target that breaks and vanishes on the
// hit still sounds it to the end, and a master volume of 0 silences all.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TrackFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Transform.h"
#include "game/level/EndLine.h"
#include "game/level/EndLineItem.h"
#include "game/level/EnemyController.h"
#include "game/level/GateController.h"
#include "game/level/GlassWall.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;

namespace {

struct Case {
    const char* name;
    // Places the target, started, and shoots it; false when no target took
    // the arrow.
    std::function<bool(TrackFixture&)> act;
    const char* clip;
    bool targetGone;  // switched off or destroyed by the hit
};

// The setup runs while the gate is awake but not started, so plank and lock settings are in place
// when the step below starts it.
bool ShootGate(TrackFixture& f, const std::function<void(GateController&)> setUp) {
    auto* gate = f.Place("Track/Gate", {0, 0, 10}).GetComponent<GateController>();
    setUp(*gate);
    f.h.Step();
    return f.Shoot(10);
}

// Both tests run this table, one for what is heard and one for silence. Arrows here deal 1 damage,
// since the fixture's power level is 0.
const Case kCases[] = {
    {"shot: the bow's arrow leaves",
     [](TrackFixture& f) {
         // Nothing is shot at: the launch itself makes the sound, so the case reports success
         // without a target.
         f.Arrow({0, 1.5f, 0});
         f.h.Step();
         return true;
     },
     "ArrowThrow", false},
    {"hit: an enemy",
     [](TrackFixture& f) {
         // A health of 50 outlasts the single arrow, so the enemy is still there when its voice is
         // checked.
         f.Place("Enemies/Standing", {0, 0, 10}).GetComponent<EnemyController>()->health = 50;
         f.h.Step();
         return f.Shoot(10);
     },
     "ArrowHit", false},
    {"hit: a gate", [](TrackFixture& f) { return ShootGate(f, [](GateController&) {}); },
     "ArrowHit", false},
    {"break: the last plank of a stack",
     [](TrackFixture& f) {
         return ShootGate(f, [](GateController& g) {
             g.IsPlank = true;
             // One plank left means that this hit uses up the stack and the gate goes with it.
             g.woodCount = 1;
         });
     },
     "Plank", true},
    {"break: a glass wall",
     [](TrackFixture& f) {
         // One point of health falls to the one point of damage, so the wall breaks on the first
         // arrow.
         f.Place("Track/GlassWall", {0, 0, 10}).GetComponent<GlassWall>()->health = 1;
         f.h.Step();
         return f.Shoot(10);
     },
     "Glass", true},
    {"break: a lock",
     [](TrackFixture& f) {
         return ShootGate(f, [](GateController& g) {
             // The gate outlives its lock, so its voice is not released although something broke.
             g.Islocked = true;
             g.lockedHealth = 20;
         });
     },
     "Lock", false},
    {"break: a finish block",
     [](TrackFixture& f) {
         engine::SceneObject& ladder = f.Place("Track/FinishLadder", {0, 0, 30});
         f.h.Step();
         auto* row = ladder.GetTransform().Find("Row1")->Owner().GetComponent<EndLine>();
         // Unlike the fields in the cases above, this health is set after the step that starts the
         // ladder, when the row's items are reached through it.
         row->_items[1]->GetComponent<EndLineItem>()->SetHealth(1);
         return f.Shoot(30, "Track/Arrow", 0, 1.2f);
     },
     "ArrowHit", true},
};

// The result points into the caller's list, so that list must outlive it. It is null when the clip
// is not sounding.
const engine::SoundingVoice* Sounding(const std::vector<engine::SoundingVoice>& voices,
                                      const std::string& clip) {
    for (const auto& v : voices)
        if (v.clip == clip) return &v;
    return nullptr;
}

}  // namespace

TEST(TrackSounds, EachTargetSoundsItsClipAndABreakingOneRingsOut) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TrackFixture f;
        // Forgets sounds from the fixture's start, so the case begins with an empty list of plays.
        engine::Audio::ClearPlays();
        ASSERT_TRUE(c.act(f));
        f.h.Step(2);  // the broken target is gone by now
        const auto voices = engine::Audio::Sounding();
        const engine::SoundingVoice* voice = Sounding(voices, c.clip);
        ASSERT_NE(voice, nullptr);
        EXPECT_GT(voice->volume, 0);
        // A voice still listed but released has lost its object and is playing out by itself. A
        // target that stays must keep its voice unreleased.
        EXPECT_EQ(voice->released, c.targetGone);
    }
}

TEST(TrackSounds, AtMasterVolumeZeroNothingIsHeard) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TrackFixture f;
        engine::AudioListener::volume = 0;
        engine::Audio::ClearPlays();
        ASSERT_TRUE(c.act(f));
        f.h.Step(2);
        // Proves that the clip was started, so the silence comes from the volume and not from a
        // sound that never played.
        bool played = false;
        for (const auto& p : engine::Audio::Plays()) {
            played = played || p.clip == c.clip;
            EXPECT_EQ(p.volume, 0) << p.clip;
        }
        EXPECT_TRUE(played);
        // Plays records the starts and Sounding the voices still going, so volume 0 is checked at
        // both points.
        for (const auto& v : engine::Audio::Sounding()) EXPECT_EQ(v.volume, 0) << v.clip;
    }
}
