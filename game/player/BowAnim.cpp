/*
 * Drives one Animator from the game's phase, shot mode and attack speed. OnEnable looks up the
 * manager and the player and calls Apply, which Update then repeats each frame, so a change of
 * phase or mode shows without an event. The other direction is Fire, which the Animator calls
 * through the handler added in Awake.
 */
#include "game/player/BowAnim.h"

#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"
#include "game/core/PlayerStatManager.h"
#include "game/player/BowController.h"

namespace Arvelle::core {

void BowAnim::Describe(engine::Fields<BowAnim>& f) {
    ARVELLE_FIELDS(f, normal, powerShot);
}

void BowAnim::Awake() {
    _animator = GetComponent<engine::Animator>();
    if (_animator) _animator->AddEventHandler("Fire", *this, &BowAnim::Fire);
}

void BowAnim::OnEnable() {
    GameEvents::SetSimulationArrowCount.Subscribe(this, &BowAnim::GetCount);
    gameManager = GameManager::Instance();
    player = engine::SceneObject::FindWithTag("Player");
    Apply();
}

void BowAnim::OnDisable() {
    GameEvents::SetSimulationArrowCount.Unsubscribe(this, &BowAnim::GetCount);
}

void BowAnim::GetCount(int32_t count) {
    _arrowCount = count;
}

void BowAnim::Fire() {
    if (!GameEvents::FireRequest.Empty()) GameEvents::FireRequest.Invoke();
}

void BowAnim::Update() {
    Apply();
}

void BowAnim::Apply() {
    if (!_animator || !gameManager) return;
    // Speed 0 freezes the animation; the controller stays as it was.
    if (gameManager->gameState() == GameState::Finish) {
        _animator->SetFloat("Speed", 0);
        return;
    }
    PlayerStatManager* stats = PlayerStatManager::Instance();
    const float attackSpeed = stats ? stats->GetTotalStatValue(StatType::ATTACK_SPEED) : 1.0f;
    if (gameManager->gameState() == GameState::SimulationRun) {
        BowController* bow = player ? player->GetComponent<BowController>() : nullptr;
        // The bow's own count replaces the one GetCount stored, which serves only when no bow is
        // found. With 30 arrows Speed becomes 30 / 6 = 5; a count of 0 gives 1 instead of a
        // standstill.
        if (bow) _arrowCount = bow->SimulationCount();
        if (normal) _animator->SetController(normal.Get());
        // The same rhythm as the fire loop: the supply lasts about six seconds.
        _animator->SetFloat("Speed",
                            _arrowCount == 0 ? 1.0f : static_cast<float>(_arrowCount) / 6.0f);
    } else if (gameManager->shotState() == ShotState::PowerShot) {
        if (powerShot) _animator->SetController(powerShot.Get());
        _animator->SetFloat("Speed", attackSpeed * 1.3f);
    } else {
        if (normal) _animator->SetController(normal.Get());
        _animator->SetFloat("Speed", attackSpeed);
    }
}

}  // namespace Arvelle::core
