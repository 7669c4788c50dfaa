// The one way static state returns to its start. The program boots once per
// process, but the tests boot the engine many times in one process and in any
// order, so every cache, registry, listener list or per-process flag says,
// once, how to clear it:
//
//     const bool kResetRegistered =
//         engine::StaticState::OnReset(engine::ResetStage::Services, [] { state() = State{}; });
//
// Engine::Reset runs every registered reset, stage by stage. Within a stage
// the order is not defined, so a reset must not depend on another one of its
// stage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

enum class ResetStage : uint8_t {
    Scene,     // scenes unloaded first: OnDestroy may still use every service
    Work,      // work in flight: start and destroy queues, routines, waits, queued actions
    Services,  // subsystems, modules and hubs of every layer, their listeners
    Platform,  // resources, application, input, folders, file hooks
    Clock,     // time, last: resets above may still read it
};

class StaticState {
public:
    using ResetFunction = void (*)();

    // Returns true, so that a namespace-scope constant can register it.
    static bool OnReset(ResetStage stage, ResetFunction reset);
    static void ResetAll();
    static size_t Count();
};

}  // namespace engine
