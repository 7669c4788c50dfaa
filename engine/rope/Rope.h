// A rope between two transforms, simulated as a chain of particles (Verlet
// integration with distance constraints) whose first and last particles are
// pinned to `start` and `end`. The rest length is authored or, when 0, taken
// from the distance of the ends at the start step. Slack rope sags under
// gravity; a rope pulled longer than its rest length stretches evenly.
//
// With `tearingEnabled` on, the rope breaks as soon as the ends stand more
// than `tearLimit` times the rest length apart: the most stretched link
// parts, each half stays pinned to its own end, and the torn listeners run
// once. While tearing is off the rope never breaks, however far it is pulled.
// The simulation runs after the frame's movement (LateUpdate) in steps of at
// most 1/60 s of scaled time.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/rope/RopeMaterial.h"

namespace engine {

class Rope : public Behaviour {
    ARVELLE_TYPE(Rope, Behaviour)
public:
    bool IsTorn() const { return torn_; }
    // Distance of the ends over the rest length; 0 before the start step.
    float Stretch() const;
    float RestLength() const { return restLength; }
    // Particle positions from the start end to the far end, for drawing.
    const std::vector<Vector3>& Particles() const { return particles_; }
    // Index of the parted link (between particles i and i + 1), -1 if whole.
    int TornLink() const { return tornLink_; }

    // The material's colour, or `color` without a material.
    Color GetColor() const;

    using TornListener = std::function<void(Rope&)>;
    int AddTornListener(TornListener listener);
    void RemoveTornListener(int id);

    // Advances the simulation by `deltaTime` seconds; LateUpdate calls it.
    void Simulate(float deltaTime);

    Ref<Transform> start;
    Ref<Transform> end;
    Ref<RopeMaterial> material;
    Color color{1, 1, 1, 1};
    float restLength = 0;
    int segments = 12;
    bool tearingEnabled = false;
    float tearLimit = 1.5f;  // stretch ratio at which a tearing rope breaks
    Vector3 gravity{0, -9.81f, 0};
    // Share of a particle's velocity lost per step (air drag).
    float damping = 0.02f;
    int iterations = 20;  // constraint passes per step

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Build();
    void Step(float dt);
    void Tear();

    std::vector<Vector3> particles_;
    std::vector<Vector3> previous_;
    bool built_ = false;
    bool torn_ = false;
    int tornLink_ = -1;
    int nextListener_ = 0;
    std::vector<std::pair<int, TornListener>> listeners_;
};

}  // namespace engine
