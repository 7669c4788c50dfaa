// Sits on each bow model. Keeps the playback speed of the bow's animation in
// step with the fire rhythm, chooses the animation set of the shot mode, and
// turns the release moment of the fire animation (its "Fire" event) into the
// FireRequest event, from which the bows create their arrows.
#pragma once

#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "game/core/GameManager.h"

namespace Arvelle::core {

class BowAnim : public engine::Behaviour {
    ARVELLE_TYPE(BowAnim, engine::Behaviour)

public:
    // Called by the fire animation at the frame the arrow leaves the bow.
    void Fire();

    // Authored.
    engine::Ref<engine::AnimatorController> normal;
    engine::Ref<engine::AnimatorController> powerShot;

    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::SceneObject> player;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void GetCount(int32_t count);
    void Apply();

    int32_t _arrowCount = 0;
    engine::Ref<engine::Animator> _animator;
};

}  // namespace Arvelle::core
