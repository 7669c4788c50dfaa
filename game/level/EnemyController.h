// An enemy on the track. A standing enemy takes the player's arrows: it loses
// health, sheds its two armour pieces as it weakens, shows a health bar, and
// when it dies drops its quiver and pays its money. A runner enemy stands in
// the simulation line and takes hook arrows instead: each landed hook lowers
// its hook health, and at 0 it is pulled through the air to the player, pays
// its money and becomes one of the player's soldiers. Runners still standing
// when the simulation ends vanish in a puff.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class EnemyController : public engine::Behaviour {
    ARVELLE_TYPE(EnemyController, engine::Behaviour)

public:
    // Whether the bow may fire another hook at this enemy.
    bool GetAvailable() const;
    // Attaches a freshly fired hook to a free attach point and starts its
    // flight there; a standing enemy ignores hooks.
    void SetHook(engine::SceneObject& hook);
    // The hook-hit routine, started when a hook lands.
    void DelayText();
    void SetFly() { DelayText(); }
    int32_t GethookHealth() const { return hookHealth; }
    void ToggleRagdoll(bool on);
    bool IsDead() const { return _IsDie; }
    // Health over start health; 0 for an enemy that started with none.
    float HealthRatio() const;

    void OnTriggerEnter(engine::Collider& other) override;

    // Authored.
    float health = 0;
    engine::Ref<engine::Image> healthBar;
    engine::Ref<engine::SceneObject> healthCanvas;
    engine::Ref<engine::Template> hitPartical;
    bool _IsArmor = false;
    engine::Ref<engine::SceneObject> armor1Close;
    engine::Ref<engine::SceneObject> armor1Open;
    engine::Ref<engine::SceneObject> armor2Close;
    engine::Ref<engine::SceneObject> armor2Open;
    int32_t currency = 0;
    engine::Ref<engine::SceneObject> quiver;
    int32_t quiverArrowCount = 0;
    bool runnerEnemy = false;
    int32_t hookHealth = 0;
    engine::Ref<engine::RichText> hookHealthText;
    std::vector<engine::Ref<engine::SceneObject>> arrowPosList;
    int32_t soldierIndex = 0;
    engine::Ref<engine::Template> deathPoof;
    engine::Ref<engine::AudioClip> _ArrowHit;

    // Set at the start step and by play.
    float _startHealth = 0;
    int32_t temphookHealth = 0;
    std::vector<engine::Ref<engine::SceneObject>> arrowList;
    bool _IsDie = false;
    // True during the hit cooldown: the enemy cannot be hit.
    bool _canHit = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void SetGameState(GameState state);
    void GetSimulationEnd();
    void TakeArrow(engine::SceneObject& arrowObject, float damage);
    void BreakArmor(engine::SceneObject* close, engine::SceneObject* open);
    void Die();
    void Pay();
    void WriteHookText();
    void Spawn(const engine::Template* effect, const engine::Vector3& at) const;

    engine::Routine HitCooldown();
    engine::Routine HookHit();
    engine::Routine DelayFlyNew();
    engine::Routine DelayDeath();

    GameState _gameStates = GameState::Start;
    engine::Ref<engine::AudioSource> _arrowThrowSound;
    engine::Ref<engine::SceneObject> _player;
    std::vector<engine::Ref<engine::Rigidbody>> ragdollBodies;
    std::vector<engine::Ref<engine::Collider>> ragdollColliders;
};

}  // namespace Arvelle::core
