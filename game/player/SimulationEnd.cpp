/*
 * Registers the spawner list and adds no behaviour of its own.
 */
#include "game/player/SimulationEnd.h"

#include "engine/core/Fields.h"

namespace Arvelle::core {

void SimulationEnd::Describe(engine::Fields<SimulationEnd>& f) {
    ARVELLE_FIELDS(f, spawners);
}

}  // namespace Arvelle::core
