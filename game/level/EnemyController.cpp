/*
 * Drives two kinds of enemy, split by runnerEnemy. Arrows reach a standing enemy through
 * OnTriggerEnter, TakeArrow and Die; hooks reach a runner through SetHook when fired and DelayText
 * when they land, and the hook that brings the count to 0 starts the pull. Both paths pay out
 * currency, which Start must have scaled before. Start also keeps the starting health and hook
 * count, against which later hits and shots are measured.
 */
#include "game/level/EnemyController.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/player/ArrowController.h"
#include "game/player/ArrowItemController.h"
#include "game/player/HookController.h"
#include "game/ui/EarnMoneyAnimationPanel.h"

namespace Arvelle::core {

namespace {
constexpr double kHitCooldown = 0.2;
constexpr double kDeathDelay = 2;
// Duration of the pull to the player.
constexpr float kPullSeconds = 2;
// Counted from the start of the pull and must stay below kPullSeconds: the enemy is destroyed when
// the pull ends, and its routine would end before the soldier is announced.
constexpr double kSoldierDelay = 0.85;
constexpr double kVanishDelay = 1;
}  // namespace

void EnemyController::Describe(engine::Fields<EnemyController>& f) {
    ARVELLE_FIELDS(f, health, healthBar, healthCanvas, hitPartical, _IsArmor, armor1Close,
                   armor1Open, armor2Close, armor2Open, currency, quiver, quiverArrowCount,
                   runnerEnemy, hookHealth, hookHealthText, arrowPosList, soldierIndex, deathPoof,
                   _ArrowHit);
}

void EnemyController::Awake() {
    for (engine::Rigidbody* body : Owner().GetComponentsInChildren<engine::Rigidbody>(true))
        ragdollBodies.emplace_back(body);
    for (engine::Collider* collider : Owner().GetComponentsInChildren<engine::Collider>(true))
        ragdollColliders.emplace_back(collider);
    // Only a runner is put into the non-ragdoll state here; a standing enemy's bodies and
    // colliders keep their authored settings.
    if (runnerEnemy) {
        ToggleRagdoll(false);
        WriteHookText();
    }
}

void EnemyController::OnEnable() {
    GameEvents::GameStateChange.Subscribe(this, &EnemyController::SetGameState);
    GameEvents::OnSimulationEnd.Subscribe(this, &EnemyController::GetSimulationEnd);
}

void EnemyController::OnDisable() {
    GameEvents::GameStateChange.Unsubscribe(this, &EnemyController::SetGameState);
    GameEvents::OnSimulationEnd.Unsubscribe(this, &EnemyController::GetSimulationEnd);
}

void EnemyController::Start() {
    _arrowThrowSound = GetComponent<engine::AudioSource>();
    temphookHealth = hookHealth;
    _player = engine::SceneObject::FindWithTag("Player");
    _startHealth = health;
    // The money of every enemy is fixed here, with the income in force now.
    PlayerStatManager* stats = PlayerStatManager::Instance();
    const float income = stats ? stats->GetTotalStatValue(StatType::ATTACK_INCOME) : 1.0f;
    // Truncated toward zero: 15 at an income of 1.5 becomes 22. Without a stat manager the factor
    // is 1 and the amount stays as authored.
    currency = static_cast<int32_t>(std::trunc(static_cast<float>(currency) * income));
}

void EnemyController::SetGameState(GameState state) {
    _gameStates = state;
}

float EnemyController::HealthRatio() const {
    return _startHealth > 0 ? health / _startHealth : 0.0f;
}

// Counts hooks fired, not hooks landed: arrowList grows in SetHook, while temphookHealth keeps the
// starting count. With a count of 3 a fourth hook is refused even if none has landed yet.
bool EnemyController::GetAvailable() const {
    return static_cast<int32_t>(arrowList.size()) < temphookHealth;
}

void EnemyController::ToggleRagdoll(bool on) {
    for (const auto& body : ragdollBodies)
        if (body) body->isKinematic = !on;
    for (const auto& collider : ragdollColliders)
        if (collider) collider->SetEnabled(on);
    // Must follow the loop: the enemy's own collider may be in that list too, and it needs the
    // opposite setting, on while the ragdoll is off.
    if (engine::Collider* own = GetComponent<engine::Collider>()) own->SetEnabled(!on);
}

void EnemyController::WriteHookText() {
    if (!hookHealthText) return;
    hookHealthText->SetText(hookHealth > 0 ? std::to_string(hookHealth) : std::string());
}

void EnemyController::Spawn(const engine::Template* effect, const engine::Vector3& at) const {
    if (effect) engine::Instantiate(*effect, at, engine::Quaternion(1, 0, 0, 0));
}

void EnemyController::Update() {
    if (runnerEnemy || !healthCanvas || !healthCanvas->IsActiveInHierarchy() || !healthBar) return;
    // Aims a short tween at the current ratio every frame, so the bar glides to a new value. While
    // the canvas is hidden no tween is started.
    engine::Tween::Fill(*healthBar, HealthRatio(), 0.1f);
}

void EnemyController::OnTriggerEnter(engine::Collider& other) {
    // An arrow that arrives during the cooldown, or after death, is neither counted nor destroyed
    // here.
    if (!_IsDie && !runnerEnemy && !_canHit)
        if (ArrowController* arrow = ArrowController::Struck(other, "Arrow"))
            TakeArrow(arrow->Owner(), arrow->ArrowDamage());
    // Tested for both kinds of enemy, dead or alive. Runners hear OnSimulationEnd, and so start
    // their vanishing, before the state changes to Run.
    if (other.CompareTag("SimulationEnd")) {
        if (!GameEvents::OnSimulationEnd.Empty()) GameEvents::OnSimulationEnd.Invoke();
        if (!GameEvents::GameStateChange.Empty())
            GameEvents::GameStateChange.Invoke(GameState::Run);
    }
}

void EnemyController::TakeArrow(engine::SceneObject& arrowObject, float damage) {
    const engine::Vector3 at = arrowObject.GetTransform().Position();
    engine::Destroy(arrowObject);
    if (_arrowThrowSound) {
        _arrowThrowSound->Stop();
        _arrowThrowSound->clip = _ArrowHit;
        _arrowThrowSound->Play();
    }
    StartRoutine(HitCooldown());
    Spawn(hitPartical.Get(), at);
    health -= damage;
    if (_IsArmor) {
        // With a start health of 100, a hit down to 65 sheds piece 2 and a later one down to 35
        // sheds piece 1. A single hit from 100 to 30 sheds piece 1; the next hit finds it gone and
        // sheds piece 2.
        const float r = HealthRatio();
        // At most one piece per hit, piece 1 first.
        if (r < 0.4f && armor1Close && armor1Close->IsActiveSelf())
            BreakArmor(armor1Close.Get(), armor1Open.Get());
        else if (r < 0.7f && armor2Close && armor2Close->IsActiveSelf())
            BreakArmor(armor2Close.Get(), armor2Open.Get());
    }
    if (!_IsDie && healthCanvas) healthCanvas->SetActive(true);
    if (health <= 0) Die();
}

engine::Routine EnemyController::HitCooldown() {
    _canHit = true;
    co_await engine::WaitForSeconds(kHitCooldown);
    _canHit = false;
}

void EnemyController::BreakArmor(engine::SceneObject* close, engine::SceneObject* open) {
    close->SetActive(false);
    if (!open) return;
    // Detached before it is shown, so the loose piece neither follows the enemy nor is destroyed
    // with it.
    open->GetTransform().SetParent(nullptr);
    open->SetActive(true);
    if (engine::Rigidbody* body = open->GetComponent<engine::Rigidbody>())
        body->AddExplosionForce(50, {0, -1, 0}, 10);
}

void EnemyController::Die() {
    if (engine::Animator* animator = GetComponent<engine::Animator>())
        animator->SetBool("Die", true);
    if (hookHealthText) hookHealthText->Owner().SetActive(false);
    if (healthCanvas) healthCanvas->SetActive(false);
    if (quiver) {
        quiver->GetTransform().SetParent(nullptr);
        if (ArrowItemController* item = quiver->GetComponent<ArrowItemController>()) {
            item->arrowCount = quiverArrowCount;
            // Started on the item, not on the enemy, so that it outlives the enemy. The arrow
            // count is set before it runs.
            item->StartRoutine(item->DelayJump());
        }
        if (engine::Rigidbody* body = quiver->GetComponent<engine::Rigidbody>())
            body->isKinematic = false;
    }
    Pay();
    // From here OnTriggerEnter ignores arrows, so the enemy cannot die and pay again while its
    // body remains.
    _IsDie = true;
    engine::Log::Message("EnemyController:Die:" + GetName() + ":" + std::to_string(currency));
    engine::Destroy(Owner(), kDeathDelay);
}

void EnemyController::Pay() {
    if (GameSave* save = GameSave::Instance()) save->AddCurrency(currency);
    EarnMoneyAnimationPanel::EarnMoneyEffect(GetTransform().Position(), currency);
}

void EnemyController::SetHook(engine::SceneObject& hookObject) {
    if (!runnerEnemy) return;
    // Recorded at firing time, which is what GetAvailable counts.
    arrowList.emplace_back(&hookObject);
    if (arrowPosList.empty()) {
        // No attach point left: the hook lands on the enemy itself.
        hookObject.GetTransform().SetParent(&GetTransform());
    } else {
        // The upper bound is exclusive, so the last point is taken only when
        // it is the only one left.
        const int last = static_cast<int>(arrowPosList.size()) - 1;
        // With three points i is 0 or 1; with one point last is 0 and so is i. The chosen point is
        // erased below, so no two hooks share one.
        const int i = engine::Random::Range(0, last);
        engine::SceneObject* point = arrowPosList[static_cast<size_t>(i)].Get();
        hookObject.GetTransform().SetParent(point ? &point->GetTransform() : &GetTransform());
        arrowPosList.erase(arrowPosList.begin() + i);
    }
    // Comes after the hook has its new parent, because its flight to that point starts with this
    // call.
    if (HookController* controller = hookObject.GetComponent<HookController>())
        controller->SetHook();
}

void EnemyController::DelayText() {
    StartRoutine(HookHit());
}

engine::Routine EnemyController::HookHit() {
    co_await engine::WaitForSeconds(0);
    hookHealth -= 1;
    engine::Vector3 at = GetTransform().Position();
    // Used points have been erased, so the front one is still free. Once none is left the effect
    // appears at the enemy's own position.
    if (!arrowPosList.empty() && arrowPosList.front())
        at = arrowPosList.front()->GetTransform().Position();
    Spawn(hitPartical.Get(), at);
    WriteHookText();
    if (hookHealth <= 0) StartRoutine(DelayFlyNew());
}

engine::Routine EnemyController::DelayFlyNew() {
    for (engine::Collider* collider : Owner().GetComponents<engine::Collider>())
        collider->SetEnabled(false);
    engine::Transform& t = GetTransform();
    // Without a parent, local coordinates are world coordinates, so the local moves below can aim
    // at the player's world position.
    t.SetParent(nullptr);
    if (hookHealthText) hookHealthText->Owner().SetActive(false);
    ToggleRagdoll(true);
    // The player's place is read once, when the pull starts.
    const engine::Vector3 player = _player ? _player->GetTransform().Position() : t.Position();
    // Rises to 5 in 0.6 s, then sinks to 0 in 1.4 s, together the 2 s of the sideways and forward
    // moves. The enemy is destroyed only when the descent completes.
    engine::Tween::LocalMoveY(t, 5, 0.3f * kPullSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] {
            engine::Tween::LocalMoveY(GetTransform(), 0, 0.7f * kPullSeconds)
                .SetEase(engine::Ease::Linear)
                .OnComplete([this] { engine::Destroy(Owner()); });
        });
    // Goes 10 units beyond the player toward -z: a player at z 40 gives a target of 30.
    engine::Tween::LocalMoveZ(t, player.z - 10, kPullSeconds);
    engine::Tween::LocalMoveX(t, player.x, kPullSeconds);
    Pay();
    engine::Log::Message("EnemyController:Pull:" + GetName() + ":" + std::to_string(currency));
    co_await engine::WaitForSeconds(kSoldierDelay);
    for (const auto& h : arrowList)
        if (h) h->SetActive(false);
    // Reads the position now, partway through the pull, so the soldier is announced where the
    // flying enemy is at that moment.
    if (!GameEvents::AddNewSoldier.Empty())
        GameEvents::AddNewSoldier.Invoke(GetTransform().Position(), soldierIndex);
}

void EnemyController::GetSimulationEnd() {
    if (runnerEnemy) StartRoutine(DelayDeath());
}

// Ends a runner that was not won over: unlike Die and the pull, it pays no money.
engine::Routine EnemyController::DelayDeath() {
    co_await engine::WaitForSeconds(kVanishDelay);
    Spawn(deathPoof.Get(), GetTransform().Position() + engine::Vector3(0, 1, 0));
    engine::Destroy(Owner());
}

}  // namespace Arvelle::core
