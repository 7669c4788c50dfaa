/*
 * Keeps the run phase and shot mode in step with the events that announce them. The setters are
 * plain event handlers, connected only while the component is enabled, so the stored values change
 * through a raise of GameStateChange or ShotStateChange and not through direct calls.
 */
#include "game/core/GameManager.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void GameManager::Describe(engine::Fields<GameManager>&) {}

void GameManager::Awake() {
    Register(*this);
}

void GameManager::OnEnable() {
    GameEvents::GameStateChange.Subscribe(this, &GameManager::SetGameState);
    GameEvents::ShotStateChange.Subscribe(this, &GameManager::SetShotState);
}

void GameManager::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &GameManager::SetGameState);
    GameEvents::ShotStateChange.Unsubscribe(this, &GameManager::SetShotState);
}

void GameManager::Start() {
    // This manager is a subscriber too, so the raise also sets its own _gameState.
    if (!GameEvents::GameStateChange.Empty()) GameEvents::GameStateChange.Invoke(GameState::Start);
    if (!GameEvents::ShotStateChange.Empty())
        GameEvents::ShotStateChange.Invoke(ShotState::SimpleShot);
}

void GameManager::SetGameState(GameState state) {
    _gameState = state;
}

void GameManager::SetShotState(ShotState state) {
    _shotState = state;
}

}  // namespace Arvelle::core
