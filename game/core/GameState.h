// The run phase of one level, from the first tap to the won finish.
#pragma once

#include <cstdint>

#include "engine/core/Reflect.h"

namespace Arvelle::core {

enum class GameState : int32_t {
    Start = 0,           // scene loaded, waiting for the first tap
    Run = 1,             // normal run
    Slow = 2,            // inside a slow zone
    Fast = 3,            // inside a fast zone
    FireStop = 4,        // the bow holds fire
    SimulationRun = 5,   // the bow fires hook arrows at the running enemies
    SimulationFast = 6,  // the simulation is over, sprint to its end trigger
    FinishRun = 7,       // the finish section
    Finish = 8,          // level won
};

}  // namespace Arvelle::core

ARVELLE_ENUM(Arvelle::core::GameState, "Start", "Run", "Slow", "Fast", "FireStop", "SimulationRun",
             "SimulationFast", "FinishRun", "Finish");
