// Switches the run animation of the player's character and of every soldier
// with the run phase. On the player it is also the track's sensor: the tagged
// zones its collider enters or leaves raise the phase changes and the
// obstacle event, and it spawns the soldiers won in the simulation into the
// formation behind it.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/base/Math.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class CharacterAnimation : public engine::Behaviour {
    ARVELLE_TYPE(CharacterAnimation, engine::Behaviour)

public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Authored.
    engine::Ref<engine::Template> soldier1;
    engine::Ref<engine::Template> soldier2;
    engine::Ref<engine::Template> soldier3;
    engine::Ref<engine::SceneObject> followList;
    bool _character = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void SetGameState(GameState state);
    void AddNewSoldier(engine::Vector3 position, int32_t index);
    void SetRun(bool run);
    static void RaiseState(GameState state);
    static void RaiseSimulationEnd();

    GameState _gameStates = GameState::Start;
    engine::Ref<engine::Animator> _animator;
};

}  // namespace Arvelle::core
