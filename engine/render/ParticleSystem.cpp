/*
 * Runs a particle effect on the CPU: a step first ages, moves and removes flying particles, then
 * emits new ones from distance travelled, timed bursts and a steady rate. Play resets the clock,
 * the fraction carries, the burst flags and the random state that Simulate and EmitOne then
 * advance. Emission ends with Stop or a non-looping cycle, but Simulate still moves what flies.
 * Colour and size are worked out from a particle's age when asked for, not stored.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Frame times add up with rounding errors; without this slack a second at
// 30 per second could emit 29.
constexpr float kCountSlack = 1e-3f;
}  // namespace

void ParticleBurst::Describe(Fields<ParticleBurst>& f) {
    ARVELLE_FIELDS(f, time, count);
}

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
    ARVELLE_FIELDS(f, duration, looping, playOnAwake, startLifetime, startSpeed, startSize, endSize,
                   startColor, endColor, gravity, emissionRate, emissionPerUnit, bursts, shape,
                   radius, angle, worldSpace, maxParticles, seed, material);
}

void ParticleSystem::OnEnable() {
    if (!playOnAwake) return;
    Clear();
    Play();
}

void ParticleSystem::OnDisable() {
    Stop(true);
}

void ParticleSystem::Update() {
    // The full name is needed because the member function Time hides the engine's Time class here.
    Simulate(static_cast<float>(engine::Time::deltaTime));
}

void ParticleSystem::Play() {
    playing_ = true;
    time_ = 0;
    rateCarry_ = 0;
    distanceCarry_ = 0;
    burstDone_.assign(bursts.size(), false);
    // Simulate leaves this untouched while stopped, so without the reset a trail would emit for
    // the whole distance moved since the last play.
    lastPosition_ = GetTransform().Position();
    // Every play draws the same sequence: a replayed effect looks the same.
    state_ = (static_cast<uint64_t>(seed) << 1) | 1;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

// Play sets the state's low bit because a zero state would yield zeros forever.
float ParticleSystem::Next() {
    // xorshift64*: small, fast and the same on every platform.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1DULL;
    // The top 24 bits fit a float exactly, so the largest result stays just under 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Vector3 position(0), direction(0, 0, 1);
    const float tau = 2 * math::kPi;
    switch (shape) {
        case Shape::Cone: {
            const float spread = glm::radians(std::clamp(angle, 0.0f, 90.0f)) * Next(),
                        turn = tau * Next();
            direction = {std::sin(spread) * std::cos(turn), std::sin(spread) * std::sin(turn),
                         std::cos(spread)};
            // The square root spreads positions evenly over the disc: a draw of 0.25 gives half
            // the radius, which encloses a quarter of the area.
            const float r = radius * std::sqrt(Next()), at = tau * Next();
            position = {r * std::cos(at), r * std::sin(at), 0};
            break;
        }
        case Shape::Sphere:
        case Shape::Point: {
            // An even z with an even turn covers the sphere's directions evenly; max keeps
            // rounding from feeding sqrt a negative.
            const float z = 2 * Next() - 1, turn = tau * Next(),
                        ring = std::sqrt(std::max(0.0f, 1 - z * z));
            direction = {ring * std::cos(turn), ring * std::sin(turn), z};
            if (shape == Shape::Sphere) position = direction * (radius * std::cbrt(Next()));
            break;
        }
    }
    Particle p;
    // ColorOf and SizeOf divide by the lifetime, so it must stay above zero.
    p.lifetime = std::max(startLifetime, 1e-4f);
    if (worldSpace) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(position);
        p.velocity = t.TransformDirection(direction) * startSpeed;
    } else {
        p.position = position;
        p.velocity = direction * startSpeed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move what flies, then emit: new particles start at the emitter.
    const Vector3 fall(0, -9.81f * gravity * dt, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += fall;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;

    const Vector3 here = GetTransform().Position();
    if (emissionPerUnit > 0) {
        distanceCarry_ += glm::length(here - lastPosition_) * emissionPerUnit;
        const int n = static_cast<int>(distanceCarry_ + kCountSlack);
        // The fraction waits for later frames: at 2 per unit, two moves of 0.3 carry 0.6 and then
        // 1.2, which emits 1 and keeps 0.2.
        distanceCarry_ -= static_cast<float>(n);
        Emit(n);
    }
    lastPosition_ = here;

    float from = time_, left = dt;
    const float cycle = std::max(duration, 1e-4f);
    for (;;) {
        // Steps are cut at the cycle's end: with duration 1, time 0.9 and dt 0.3, a looping system
        // runs 0.9 to 1, then 0 to 0.2.
        const float to = std::min(from + left, cycle);
        for (size_t i = 0; i < bursts.size(); ++i)
            if (!burstDone_[i] && bursts[i].time <= to && (bursts[i].time < cycle || to >= cycle)) {
                burstDone_[i] = true;
                Emit(bursts[i].count);
            }
        rateCarry_ += (to - from) * emissionRate;
        const int n = static_cast<int>(rateCarry_ + kCountSlack);
        rateCarry_ -= static_cast<float>(n);
        Emit(n);
        left -= to - from;
        from = to;
        if (from < cycle) break;
        if (!looping) {
            playing_ = false;
            from = cycle;
            break;
        }
        // A new cycle: bursts fire again.
        from = 0;
        burstDone_.assign(bursts.size(), false);
        // A step ending exactly on the boundary leaves the new cycle's bursts at time 0 to the
        // next call.
        if (left <= 0) break;
    }
    time_ = from;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color c{startColor.r + (endColor.r - startColor.r) * t,
            startColor.g + (endColor.g - startColor.g) * t,
            startColor.b + (endColor.b - startColor.b) * t,
            startColor.a + (endColor.a - startColor.a) * t};
    if (const Material* m = material.Get())
        c = {c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a};
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize * (1 + (endSize - 1) * t);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : GetTransform().TransformPoint(p.position);
}

}  // namespace engine
