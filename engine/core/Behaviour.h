// Base of game and framework components: the per-frame hooks and the routines
// a component starts. Routines belong to the component's object: they end when
// the object is deactivated or destroyed, not when the component is disabled.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    // Opts this component's per-frame hooks into the frame profiler: while it
    // is on, each call is timed under `name` (a string literal, usually the
    // type's name). Call it from the constructor.
    void ProfileHooksAs(const char* name) { profileName_ = name; }

    // The frame loop calls only the hooks a type overrides (found when the
    // type is registered), so these base versions do nothing and an override
    // may call them.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();

private:
    friend class Lifecycle;
    friend class RoutineScheduler;
    friend struct RoutineOwnerAccess;

    // Ids of the routines this component still owns, in no particular order.
    std::vector<uint64_t> routineIds_;
};

}  // namespace engine
