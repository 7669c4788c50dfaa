/*
 * Slides an object along a straight track with a routine while Update spins it independently.
 * Start chooses the starting fraction, places the object and launches the routine, which then
 * advances that fraction frame by frame and turns at each end.
 */
#include "app/DemoMover.h"

#include <algorithm>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace app {

void DemoMover::Describe(engine::Fields<DemoMover>& f) {
    ARVELLE_FIELDS(f, from, to, legSeconds, spin, randomStart);
}

namespace {
std::string Text(const engine::Vector3& p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}
}  // namespace

void DemoMover::Start() {
    // Without a track the object only spins where it was placed.
    if (from == to || legSeconds <= 0) return;
    // Must come before the placement and the routine, since both read progress_.
    if (randomStart) progress_ = engine::Random::Value();
    GetTransform().SetLocalPosition(from + (to - from) * progress_);
    engine::Log::Message("DemoMover: \"" + GetName() + "\" starts at " +
                         Text(GetTransform().LocalPosition()));
    StartRoutine(Patrol());
}

void DemoMover::Update() {
    GetTransform().Rotate(spin * engine::Time::deltaTime);
}

// One leg per pass: glide a frame at a time to the far end, report it, turn.
engine::Routine DemoMover::Patrol() {
    for (;;) {
        while (forward_ ? progress_ < 1 : progress_ > 0) {
            co_await engine::WaitForNextFrame{};
            // With legSeconds 2 and a 0.5 s frame the step is 0.25, so a full leg takes four
            // frames. Start launches this routine only when legSeconds is above 0.
            float step = engine::Time::deltaTime / legSeconds;
            // Clamping drops any overshoot and lands exactly on 0 or 1, which ends the loop.
            progress_ = std::clamp(progress_ + (forward_ ? step : -step), 0.0f, 1.0f);
            GetTransform().SetLocalPosition(from + (to - from) * progress_);
        }
        std::ostringstream line;
        line << "DemoMover: \"" << GetName() << "\" reached "
             << Text(GetTransform().LocalPosition()) << " at " << engine::Time::time << " s";
        engine::Log::Message(line.str());
        forward_ = !forward_;
    }
}

}  // namespace app
