// The flying part of a hook arrow. Once the enemy has made it the child of one
// of its hook slots, it rises high above the track and drops into the slot
// after `time` seconds; on landing it lowers the enemy's hook health.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class HookController : public engine::Behaviour {
    ARVELLE_TYPE(HookController, engine::Behaviour)

public:
    void SetEnemy(engine::SceneObject* enemy) { _enemy = enemy; }
    engine::SceneObject* Enemy() const { return _enemy.Get(); }
    // Starts the flight into the slot the hook is now a child of.
    void SetHook();

    // Authored.
    float time = 0.6f;
    engine::Ref<engine::AudioClip> _ArrowHit;
    engine::Ref<engine::AudioClip> _enemyHit;
    std::vector<engine::Ref<engine::SceneObject>> _arrowList;

protected:
    void Start() override;

private:
    void Land();
    void Play(engine::AudioClip* clip);

    engine::Ref<engine::AudioSource> _arrowThrowSound;
    engine::Ref<engine::SceneObject> _enemy;
};

}  // namespace Arvelle::core
