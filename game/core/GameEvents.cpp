#include "game/core/GameEvents.h"

#include "engine/runtime/Engine.h"

namespace Arvelle::core {

void GameEvents::Clear() {
    GameStateChange.Clear();
    ShotStateChange.Clear();
    CollectArrowRequest.Clear();
    GetArrowCountRequest.Clear();
    SetSimulationArrowCount.Clear();
    OnUpgradePurchased.Clear();
    AddNewSoldier.Clear();
    FireRequest.Clear();
    Obstacle.Clear();
    OnPowerUpRequest.Clear();
    OnSimulationEnd.Clear();
    OnGameStarted.Clear();
    OnGameSuccess.Clear();
    OnGameContinueClick.Clear();
    SoundMuteRequest.Clear();
    OnCurrencyChanged.Clear();
}

namespace {
const bool kResetRegistered = [] {
    engine::Engine::AddResetHook([] { GameEvents::Clear(); });
    return true;
}();
}  // namespace

}  // namespace Arvelle::core
