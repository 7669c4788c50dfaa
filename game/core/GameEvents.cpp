#include "game/core/GameEvents.h"

#include "engine/runtime/Engine.h"

namespace Arvelle::core {

engine::SignalHub& GameEvents::Hub() {
    static engine::SignalHub hub("GameEvents");
    return hub;
}

void GameEvents::Clear() {
    Hub().Clear();
}

namespace {
const bool kResetRegistered = [] {
    engine::Engine::AddResetHook([] { GameEvents::Clear(); });
    return true;
}();
}  // namespace

}  // namespace Arvelle::core
