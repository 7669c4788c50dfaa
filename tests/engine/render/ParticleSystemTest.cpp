/*
 * Checks particle emission, ageing and replay by stepping a harness with a fixed frame time, which
 * makes counts and ages exact. Particles come from bursts, from a rate over time or from distance
 * travelled, and stay until their lifetime ends, the effect is stopped with clearing, or the
 * object is switched off. Colour, size and world position are asked of the system for a given
 * particle.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// Joins JSON text into an object with one ParticleSystem and returns that component. The fields
// follow a comma inside the component, so they must be at least one complete member without outer
// braces; the pose must be a whole JSON object.
ParticleSystem& Effect(Harness& h, const std::string& fields, const std::string& pose = "{}") {
    auto& o = h.Instantiate(R"({"name": "Effect", "transform": )" + pose +
                            R"(, "components": [{"type": "ParticleSystem", )" + fields + "}]}");
    return *o.GetComponent<ParticleSystem>();
}

}  // namespace

TEST(ParticleSystem, BurstsEmitTheirCountsAtTheirTimesAndParticlesDieAtTheirLifetime) {
    Harness h(HarnessOptions{.frameTime = 0.1});
    auto& fx =
        Effect(h, R"("duration": 0.95, "startLifetime": 0.45, "bursts": [{"time": 0, "count": 12},
        {"time": 0.45, "count": 5}])");
    struct Step {
        int frames;
        size_t count;
        bool playing;
    };
    // Frames of 0.1 s. A particle counts its age from the end of the frame
    // that emitted it: the first burst comes in frame 1 and is gone after
    // frame 6, the second comes in frame 5 and is gone after frame 10, when
    // the 0.95 s cycle has ended too.
    const Step steps[] = {{1, 12, true}, {3, 12, true}, {1, 17, true},
                          {1, 5, true},  {3, 5, true},  {1, 0, false}};
    // The frame counts add up, so the checks fall after frames 1, 4, 5, 6, 9 and 10.
    for (const Step& s : steps) {
        h.Step(s.frames);
        EXPECT_EQ(fx.ParticleCount(), s.count) << fx.Time();
        EXPECT_EQ(fx.IsPlaying(), s.playing) << fx.Time();
    }
    EXPECT_FALSE(fx.IsAlive());
}

TEST(ParticleSystem, RatesLoopsAndTheCapCountAsAuthored) {
    struct Case {
        const char* fields;
        double seconds;
        size_t count;
        const char* what;
    };
    const Case cases[] = {
        {R"("emissionRate": 30, "startLifetime": 10, "duration": 1)", 1.0, 30,
         "a second at 30 per second"},
        {R"("emissionRate": 30, "startLifetime": 10, "duration": 0.5)", 1.0, 15,
         "emission ends with the cycle"},
        {R"("emissionRate": 30, "startLifetime": 10, "duration": 0.5, "looping": true)", 1.0, 30,
         "a loop goes on"},
        {R"("bursts": [{"time": 0.1, "count": 4}], "startLifetime": 10, "duration": 0.25, "looping": true)",
         1.0, 16, "a looping burst fires every cycle"},
        {R"("emissionRate": 100, "startLifetime": 10, "maxParticles": 7)", 1.0, 7,
         "never more than the cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(HarnessOptions{.frameTime = 0.05});
        auto& fx = Effect(h, c.fields);
        // A lifetime of 10 s outlasts the one second run, so nothing dies and the count equals
        // what was emitted. The looping burst fits four cycles of 0.25 s into it: 4 times 4 is 16.
        h.StepSeconds(c.seconds);
        EXPECT_EQ(fx.ParticleCount(), c.count);
    }
}

TEST(ParticleSystem, SwitchingTheObjectOffAndOnReplaysTheSameEffect) {
    Harness h(HarnessOptions{.frameTime = 0.05});
    auto& fx = Effect(
        h, R"("bursts": [{"time": 0, "count": 8}], "startSpeed": 3, "gravity": 1, "seed": 7)",
        R"({"position": [0, 1, 0]})");
    // The burst comes in frame 1, so after three frames of 0.05 s its particles are 0.1 s old. The
    // bound below follows from that: 3 - 9.81 * 0.1 is about 2.02.
    h.Step(3);
    // Kept as a copy, because switching the object off empties the live particles.
    const auto first = fx.Particles();
    ASSERT_EQ(first.size(), 8u);
    // Gravity pulls every particle down from its start speed.
    for (const Particle& p : first) EXPECT_LT(p.velocity.y, 3 - 9.81f * 0.1f + 1e-3f);

    fx.Owner().SetActive(false);
    EXPECT_EQ(fx.ParticleCount(), 0u);
    EXPECT_FALSE(fx.IsPlaying());
    // Frames that pass while the object is off must not move the effect on.
    h.Step(2);
    fx.Owner().SetActive(true);
    EXPECT_TRUE(fx.IsPlaying());
    h.Step(3);
    ASSERT_EQ(fx.ParticleCount(), first.size());
    // Compared without tolerance: the same seed and the same frame times must give the same
    // particles in the same order.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(fx.Particles()[i].position, first[i].position);
        EXPECT_EQ(fx.Particles()[i].velocity, first[i].velocity);
    }

    // Another seed scatters differently.
    auto& other = Effect(
        h, R"("bursts": [{"time": 0, "count": 8}], "startSpeed": 3, "gravity": 1, "seed": 8)",
        R"({"position": [0, 1, 0]})");
    h.Step(3);
    ASSERT_EQ(other.ParticleCount(), 8u);
    EXPECT_NE(other.Particles()[0].position, first[0].position);
}

TEST(ParticleSystem, ATrailEmitsPerUnitTravelledAndLeavesItsParticlesBehind) {
    Harness h(HarnessOptions{.frameTime = 0.1});
    auto& fx = Effect(
        h, R"("emissionPerUnit": 2, "startSpeed": 0, "startLifetime": 100, "shape": "Point")");
    Transform& t = fx.GetTransform();
    for (int i = 1; i <= 5; ++i) {
        // Moved before the step, so each frame sees one unit of travel and emits two particles at
        // the new position. With no speed and a point shape they stay there.
        t.SetPosition({0, 0, float(i)});
        h.Step();
    }
    // 5 units at 2 per unit, each emitted where the object was then.
    ASSERT_EQ(fx.ParticleCount(), 10u);
    // The front particle is the oldest, from the first step, and the back one the newest.
    EXPECT_EQ(fx.WorldPosition(fx.Particles().front()), Vector3(0, 0, 1));
    EXPECT_EQ(fx.WorldPosition(fx.Particles().back()), Vector3(0, 0, 5));

    // In local space the particles ride along with the object instead.
    auto& local =
        Effect(h, R"("bursts": [{"time": 0, "count": 1}], "startSpeed": 0, "startLifetime": 100,
        "shape": "Point", "worldSpace": false)");
    h.Step();
    // No frame runs after the move, so WorldPosition must apply the object's present transform
    // when asked.
    local.GetTransform().SetPosition({4, 0, 0});
    EXPECT_EQ(local.WorldPosition(local.Particles()[0]), Vector3(4, 0, 0));
}

TEST(ParticleSystem, ColourAndSizeMoveFromStartToEndOverALifetime) {
    Harness h(HarnessOptions{.frameTime = 0.25});
    auto& fx = Effect(
        h,
        R"("bursts": [{"time": 0, "count": 1}], "startLifetime": 1, "startSize": 0.4, "endSize": 0.5,
        "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0], "playOnAwake": false)");
    EXPECT_FALSE(fx.IsPlaying());
    h.Step();
    EXPECT_EQ(fx.ParticleCount(), 0u);
    fx.Play();
    h.Step();   // emitted at age 0
    h.Step(2);  // half its life
    ASSERT_EQ(fx.ParticleCount(), 1u);
    const Particle& p = fx.Particles()[0];
    EXPECT_FLOAT_EQ(p.age, 0.5f);
    EXPECT_EQ(fx.ColorOf(p), (Color{0.5f, 0, 0.5f, 0.5f}));
    // endSize is a factor on startSize, not a size: halfway the factor is 0.75, and 0.4 * 0.75 =
    // 0.3.
    EXPECT_FLOAT_EQ(fx.SizeOf(p), 0.3f);
    // Passing true also removes the living particles; this one still had half its life left.
    fx.Stop(true);
    EXPECT_FALSE(fx.IsAlive());
}
