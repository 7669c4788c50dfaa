// A lock hanging in front of a locked gate. It counts down whole hit points,
// drops its shell in four stages (at 75 %, 50 %, 25 % and 0 of its health),
// and when it breaks the gate behind it takes its value colour.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/RichText.h"

namespace Arvelle::core {

class GateController;

class LockController : public engine::Behaviour {
    ARVELLE_TYPE(LockController, engine::Behaviour)

public:
    void SetHealth(int32_t value);

    int32_t health = 0;
    int32_t startHealth = 0;

    // Authored.
    engine::Ref<engine::RichText> healthValue;
    engine::Ref<engine::Template> hitPartical;
    std::vector<engine::Ref<engine::SceneObject>> part1;
    std::vector<engine::Ref<engine::SceneObject>> part2;
    std::vector<engine::Ref<engine::SceneObject>> part3;
    std::vector<engine::Ref<engine::SceneObject>> part4;
    engine::Ref<engine::AudioClip> _ArrowHit;

    // The last punch.
    engine::Tweener punch;

    // A group whose first piece is no longer kinematic (or that has no pieces)
    // counts as released.
    static bool Released(const std::vector<engine::Ref<engine::SceneObject>>& part);

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Release(std::vector<engine::Ref<engine::SceneObject>>& part);
    engine::Routine PiecesThrough(std::vector<engine::Ref<engine::SceneObject>> part);
    GateController* Gate() const;

    engine::Ref<engine::AudioSource> _arrowThrowSound;
};

}  // namespace Arvelle::core
