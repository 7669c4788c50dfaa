/*
 * Owns the hub that all the event fields join and registers its clearing with the engine's service
 * reset.
 */
#include "game/core/GameEvents.h"

#include "engine/base/StaticState.h"

namespace Arvelle::core {

engine::SignalHub& GameEvents::Hub() {
    // Built on the first call, so the hub exists before the first field joins it, whichever source
    // file initializes first.
    static engine::SignalHub hub("GameEvents");
    return hub;
}

void GameEvents::Clear() {
    Hub().Clear();
}

namespace {
const bool kResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, [] { GameEvents::Clear(); });
}  // namespace

}  // namespace Arvelle::core
