/*
 * Registers the two authored fields for reflection and adds no behaviour of its own.
 */
#include "game/player/SimulationController.h"

#include "engine/core/Fields.h"

namespace Arvelle::core {

void SimulationController::Describe(engine::Fields<SimulationController>& f) {
    ARVELLE_FIELDS(f, _runnerEnemys, _check);
}

}  // namespace Arvelle::core
