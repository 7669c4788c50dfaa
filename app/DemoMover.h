// The demo scene's only behaviour: slides its object back and forth between
// two local positions and spins it, logging where it starts and each end of
// the track it reaches, so a headless run shows the frame loop, routines, the
// seeded random generator and the log at work.
// Linked into the player only.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace app {

class DemoMover : public engine::Behaviour {
    ARVELLE_TYPE(DemoMover, engine::Behaviour)
public:
    engine::Vector3 from{0, 0, 0};
    engine::Vector3 to{0, 0, 0};
    float legSeconds = 1;           // time from one end to the other
    engine::Vector3 spin{0, 0, 0};  // degrees per second around x, y, z
    bool randomStart = false;       // start at a random point of the track

protected:
    void Start() override;
    void Update() override;

private:
    engine::Routine Patrol();

    float progress_ = 0;  // 0 at `from`, 1 at `to`
    bool forward_ = true;
};

}  // namespace app
