// Runs the player's character forward by itself and steers it sideways by a
// drag of the primary pointer (a finger anywhere on the screen, or the mouse).
// The forward speed follows the run phase; an obstacle hit throws it back to a
// backward push that recovers over one second.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class CharacterMove : public engine::Behaviour {
    ARVELLE_TYPE(CharacterMove, engine::Behaviour)

public:
    enum class ECharacterState : int32_t { None = 0, NoInput = 1, Input = 2 };

    float GetSpeed() const { return speed; }
    // The current pointer x as a fraction of the screen width.
    static float XInputPos();
    // The forward speed in force now.
    float CurrentSpeed() const { return _speedTemp; }
    ECharacterState CharacterState() const { return _characterState; }

    // Authored.
    float speed = 0;
    float moveMultiplier = 15;
    float minXPosition = -2.5f;
    float maxXPosition = 2.5f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void SetGameState(GameState state);
    void GetHitObstacle();
    void Steer(engine::Transform& t);

    float _startXMovePosition = 0;
    float _startXInputPos = 0;
    float _xInputFlag = 0;
    bool _movedLeft = false;
    ECharacterState _characterState = ECharacterState::None;
    GameState _gameStates = GameState::Start;
    float _speedTemp = 0;
};

}  // namespace Arvelle::core

ARVELLE_ENUM(Arvelle::core::CharacterMove::ECharacterState, "None", "NoInput", "Input");
