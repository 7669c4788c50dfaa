#include "app/DemoMover.h"

#include <algorithm>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace app {

ARVELLE_REGISTER_TYPE(DemoMover, engine::Behaviour);

void DemoMover::Describe(engine::Fields<DemoMover>& f) {
    f("from", &DemoMover::from)("to", &DemoMover::to)("legSeconds", &DemoMover::legSeconds)(
        "spin", &DemoMover::spin);
}

void DemoMover::Start() {
    GetTransform().SetLocalPosition(from);
    if (from != to && legSeconds > 0) StartRoutine(Patrol());
}

void DemoMover::Update() {
    GetTransform().Rotate(spin * engine::Time::deltaTime);
}

// One leg per pass: glide a frame at a time to the far end, report it, turn.
engine::Routine DemoMover::Patrol() {
    for (;;) {
        while (forward_ ? progress_ < 1 : progress_ > 0) {
            co_await engine::WaitForNextFrame{};
            float step = engine::Time::deltaTime / legSeconds;
            progress_ = std::clamp(progress_ + (forward_ ? step : -step), 0.0f, 1.0f);
            GetTransform().SetLocalPosition(from + (to - from) * progress_);
        }
        engine::Vector3 p = GetTransform().LocalPosition();
        std::ostringstream line;
        line << "DemoMover: \"" << GetName() << "\" reached (" << p.x << ", " << p.y << ", " << p.z
             << ") at " << engine::Time::time << " s";
        engine::Log::Message(line.str());
        forward_ = !forward_;
    }
}

}  // namespace app
