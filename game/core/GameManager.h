// The one scene component that remembers the current run phase and shot mode.
// It follows both through GameEvents and announces Start and SimpleShot at its
// start step; other components read the values through Instance().
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/core/GameState.h"
#include "game/core/SceneSingleton.h"
#include "game/core/ShotState.h"

namespace Arvelle::core {

class GameManager : public engine::Behaviour, public SceneSingleton<GameManager> {
    ARVELLE_TYPE(GameManager, engine::Behaviour)

public:
    // The registered manager, or null when none is alive.

    GameState gameState() const { return _gameState; }
    ShotState shotState() const { return _shotState; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void SetGameState(GameState state);
    void SetShotState(ShotState state);

    GameState _gameState = GameState::Start;
    ShotState _shotState = ShotState::SimpleShot;

    // A weak handle: it reads null once the manager's object is destroyed
    // (scene reload, engine reset), which is what "no manager" means.
};

}  // namespace Arvelle::core
