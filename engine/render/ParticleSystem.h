// A small particle effect: hits, poofs, sparks and arrow trails. While
// playing, the system emits particles at a steady rate, in timed bursts and
// per world unit its object travels (trails); each particle flies from the
// emitter's shape at the start speed, falls with gravity and fades from the
// start to the end colour and size over its lifetime. The effect plays when
// its object becomes active (so switching the object off and on replays it)
// and stops and clears when it is switched off. It simulates in every run,
// headless included, from a seeded generator of its own, so a run is
// repeatable and the game's random sequence is untouched; only the window
// draws it, as small squares facing the camera.
//
//     { "type": "ParticleSystem", "duration": 0.5, "startLifetime": 0.6, "startSpeed": 4,
//       "bursts": [ { "time": 0, "count": 12 } ], "shape": "Sphere", "radius": 0.2,
//       "startColor": "#FFD54F", "endColor": "#FF6F0000", "gravity": 1 }
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;

    ARVELLE_STRUCT(ParticleBurst);
};

struct Particle {
    Vector3 position;  // world space, or the object's local space (worldSpace off)
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Behaviour {
    ARVELLE_TYPE(ParticleSystem, Behaviour)
public:
    enum class Shape { Sphere, Cone, Point };

    // One cycle of emission, in seconds; looping systems start over.
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.2f;
    // Size at the end of a particle's life, as a multiple of startSize.
    float endSize = 1;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    // Multiple of the world's gravity (9.81 down).
    float gravity = 0;
    float emissionRate = 0;     // particles per second
    float emissionPerUnit = 0;  // particles per world unit travelled
    std::vector<ParticleBurst> bursts;
    Shape shape = Shape::Sphere;
    float radius = 0.1f;
    float angle = 25;  // cone half angle in degrees, around the object's forward axis
    // Particles stay where they were emitted when the object moves (trails);
    // off, they move with it.
    bool worldSpace = true;
    int maxParticles = 500;
    uint32_t seed = 1;
    // Optional: tints and textures the particles.
    Ref<Material> material;

    // Starts a cycle from its beginning; particles already flying stay.
    void Play();
    // Ends emission; flying particles live on unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    // Advances the effect; the engine calls it every frame with the frame time.
    void Simulate(float seconds);

    bool IsPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float Time() const { return time_; }
    size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // A particle's colour and size now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // A particle's position in the world.
    Vector3 WorldPosition(const Particle& p) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Next();  // [0, 1)
    void EmitOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0;
    float rateCarry_ = 0, distanceCarry_ = 0;
    Vector3 lastPosition_{0, 0, 0};
    std::vector<bool> burstDone_;
    uint64_t state_ = 1;
};

}  // namespace engine

ARVELLE_ENUM(engine::ParticleSystem::Shape, "Sphere", "Cone", "Point");
