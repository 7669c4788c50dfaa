#include "engine/core/Behaviour.h"

#include "engine/core/Lifecycle.h"

namespace engine {

// The engine stops an object's routines before freeing it; a component freed
// some other way must not leave a routine that points at it.
Behaviour::~Behaviour() {
    if (!routineIds_.empty()) RoutineScheduler::StopAll(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return RoutineScheduler::Start(std::move(routine), *this);
}
void Behaviour::StopRoutine(const RoutineHandle& handle) {
    RoutineScheduler::Stop(handle);
}
void Behaviour::StopAllRoutines() {
    RoutineScheduler::StopAll(*this);
}

void Behaviour::FixedUpdate() {}
void Behaviour::Update() {}
void Behaviour::LateUpdate() {}

}  // namespace engine
