// One arrow in flight: its damage, its look and its motion. Player and soldier
// arrows fly along world forward, spinning, until they have covered their
// range; enemy arrows fly backwards toward the player. The arrow detects
// nothing itself: each target recognises it by its collider's tag ("Arrow" or
// "EnemyArrow"), reads ArrowDamage(), applies it and destroys the arrow.
// When the bow aims at a plank or a quiver, the arrow instead follows a
// scripted arc into the slot it is given.
//
// Targets test contacts once per physics step, and an arrow moves every
// frame, so the arrow stretches its box collider back over the path it
// covered since the last step: no target is passed between two steps,
// however fast the arrow flies.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Math.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace Arvelle::core {

class ArrowController : public engine::Behaviour {
    ARVELLE_TYPE(ArrowController, engine::Behaviour)

public:
    ArrowController();

    float ArrowDamage() const { return arrowDamage; }

    // Guided flight into a plank slot; the plank's trigger normally ends it.
    void SetArrowToPlank(engine::Transform& newpos);
    // Guided flight into a quiver slot; the quiver has already made the arrow
    // its child. `_fixed` and `simple` are the quiver's settings.
    void SetArrowToQuivery(engine::Transform& newpos, bool _fixed, bool simple);

    // The arrow behind `other` when it carries `tag` and has not already been
    // spent on another target (destroyed or switched off this frame); null
    // otherwise. Several targets can touch one arrow in the same step: only
    // the first one takes it.
    static ArrowController* Struck(const engine::Collider& other, const char* tag);

    // Authored.
    float arrowspeed = 0;
    bool _enemyArrow = false;
    bool _soldierArrow = false;
    int32_t _soldierArrowLevel = 0;
    std::vector<engine::Ref<engine::SceneObject>> _arrowList;
    engine::Ref<engine::SceneObject> _arrowParticalSimple;
    engine::Ref<engine::SceneObject> _arrowParticalFire;
    engine::Ref<engine::AudioClip> _hitObje;
    engine::Ref<engine::AudioClip> _hitQuiver;
    engine::Ref<engine::AudioClip> _ArrowThrow;
    // Base duration of a guided flight, seconds.
    float time = 0.6f;

    // Computed when the arrow is created.
    float arrowDamage = 0;
    float range = 0;
    float _killZPos = 0;
    // Set once the arrow is bound to a quiver slot: the range no longer ends it.
    bool _dontDestroy = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void PlaySound(engine::AudioClip* clip);
    engine::Routine Tumble();
    void LandInPlank();
    void LandInQuiver(bool fixedSlot);
    void PlaceAtSlot();

    engine::Ref<engine::AudioSource> _arrowThrowSound;
    engine::Ref<engine::Transform> _slot;
    engine::Vector3 _slotPosition{0, 0, 0};

    // The swept collider: its authored box and the position at the last step.
    engine::Ref<engine::BoxCollider> _sweepBox;
    engine::Vector3 _boxCenter{0, 0, 0};
    engine::Vector3 _boxSize{1, 1, 1};
    engine::Vector3 _lastStepPosition{0, 0, 0};
};

}  // namespace Arvelle::core
