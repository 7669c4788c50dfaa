#include "game/player/CharacterMove.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

namespace {
// The speed an obstacle hit throws the character back with.
constexpr float kObstacleSpeed = -25;
}  // namespace

void CharacterMove::Describe(engine::Fields<CharacterMove>& f) {
    ARVELLE_FIELDS(f, speed, moveMultiplier, minXPosition, maxXPosition);
}

float CharacterMove::XInputPos() {
    const int width = engine::Screen::Width();
    return width > 0 ? engine::Input::PointerPosition().x / static_cast<float>(width) : 0.0f;
}

void CharacterMove::OnEnable() {
    GameEvents::GameStateChange.Subscribe(this, &CharacterMove::SetGameState);
    GameEvents::Obstacle.Subscribe(this, &CharacterMove::GetHitObstacle);
}

void CharacterMove::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &CharacterMove::SetGameState);
    GameEvents::Obstacle.Unsubscribe(this, &CharacterMove::GetHitObstacle);
}

void CharacterMove::Start() {
    // Negated so that a drag to the right, which raises the pointer fraction,
    // raises x through "anchor - offset".
    moveMultiplier = -moveMultiplier;
    _characterState = ECharacterState::NoInput;
    _speedTemp = speed;
}

void CharacterMove::SetGameState(GameState state) {
    _gameStates = state;
    switch (state) {
        case GameState::Run:
        case GameState::SimulationRun:
        case GameState::FinishRun:
            _speedTemp = speed;
            break;
        case GameState::Slow:
            _speedTemp = speed * 0.7f;
            break;
        case GameState::Fast:
            _speedTemp = speed * 1.5f;
            break;
        case GameState::SimulationFast:
            _speedTemp = speed * 3;
            break;
        case GameState::Finish:
            _speedTemp = 0;
            break;
        case GameState::Start:
        case GameState::FireStop:
            break;
    }
}

void CharacterMove::GetHitObstacle() {
    _speedTemp = kObstacleSpeed;
    // The tween writes the speed every frame until it ends at `speed`, so a
    // phase change during the recovery does not take effect.
    engine::Tween::Float(
        *this, [this] { return _speedTemp; }, [this](float v) { _speedTemp = v; }, speed, 1);
}

void CharacterMove::Update() {
    if (_gameStates == GameState::Start || _gameStates == GameState::Finish) return;
    engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + engine::Vector3(0, 0, 1) * (engine::Time::deltaTime * _speedTemp));

    if (engine::Input::PointerWentDown() && _characterState == ECharacterState::NoInput) {
        _startXMovePosition = t.Position().x;
        _startXInputPos = XInputPos();
        _characterState = ECharacterState::Input;
    } else if (engine::Input::PointerWentUp() && _characterState == ECharacterState::Input) {
        _characterState = ECharacterState::NoInput;
    }
    if (engine::Input::PointerHeld() && _characterState == ECharacterState::Input) Steer(t);
}

void CharacterMove::Steer(engine::Transform& t) {
    const float m = XInputPos();
    engine::Vector3 p = t.Position();
    float offset = 0;
    if ((m > _xInputFlag && !_movedLeft) || (m < _xInputFlag && _movedLeft)) {
        // The drag reversed: anchor anew where the character stands, so the
        // way back from a bound moves it at once.
        _movedLeft = !_movedLeft;
        _startXMovePosition = p.x;
        _startXInputPos = m;
        _xInputFlag = m;
    } else {
        _xInputFlag = m;
        offset = moveMultiplier * (m - _startXInputPos);
    }
    p.x = std::clamp(_startXMovePosition - offset, minXPosition, maxXPosition);
    t.SetPosition(p);
}

}  // namespace Arvelle::core
