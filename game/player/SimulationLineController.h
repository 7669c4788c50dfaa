// The moving line of runner enemies in a simulation section. While the phase
// is the simulation it moves forward at the player's base speed; an enemy
// whose hook health has run out leaves the line, and the survivors close the
// gap from the front.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class SimulationLineController : public engine::Behaviour {
    ARVELLE_TYPE(SimulationLineController, engine::Behaviour)

public:
    bool IsRunning() const { return _IsRun; }

    // Authored: the places in the line, front to back, and the enemies
    // standing in them (each with an EnemyController).
    std::vector<engine::Ref<engine::SceneObject>> rows;
    std::vector<engine::Ref<engine::SceneObject>> enemies;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetGameState(GameState state);
    void Reform();

    bool _IsRun = false;
    engine::Ref<engine::SceneObject> _player;
    float _speed = 0;
};

}  // namespace Arvelle::core
