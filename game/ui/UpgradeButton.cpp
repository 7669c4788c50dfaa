/*
 * Presents the next upgrade of one stat and buys it on a click, with prices, levels and
 * affordability all asked from UpgradeManager. Awake() subscribes to balance changes, but they are
 * passed over until a manager has been stored. From then on a change of balance or a successful
 * purchase redraws the button through UpdateVisuals().
 */
#include "game/ui/UpgradeButton.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void UpgradeButton::Describe(engine::Fields<UpgradeButton>& f) {
    ARVELLE_FIELDS(f, upgradeStatType, price, nextLevelValue, background, activeSprite,
                   disabledSprite);
}

void UpgradeButton::Awake() {
    GameEvents::OnCurrencyChanged.Subscribe(this, &UpgradeButton::OnCurrencyChanged);
}

void UpgradeButton::OnDestroy() {
    // Pairs with the subscription in Awake(); without it the event would keep a pointer to a
    // destroyed button.
    GameEvents::OnCurrencyChanged.Unsubscribe(this, &UpgradeButton::OnCurrencyChanged);
}

void UpgradeButton::Start() {
    StartRoutine(StartStep());
}

engine::Routine UpgradeButton::StartStep() {
    _upgradeManager = UpgradeManager::Instance();
    // A frame later, once every manager has read the save.
    co_await engine::WaitForNextFrame{};
    UpdateVisuals();
}

void UpgradeButton::UpdateVisuals() {
    // This method is public and may run before the start step, so it looks the manager up itself
    // when none is held.
    if (!_upgradeManager) _upgradeManager = UpgradeManager::Instance();
    UpgradeManager* manager = _upgradeManager.Get();
    if (!manager) return;
    if (background)
        background->sprite =
            manager->CanAffordUpgrade(upgradeStatType) ? activeSprite : disabledSprite;
    if (price) price->SetText(std::to_string(manager->GetNextUpgradePrice(upgradeStatType)));
    // A stat at level 3 shows "Lvl 4"; the sum is made in 64 bits so it cannot overflow.
    if (nextLevelValue)
        nextLevelValue->SetText(
            "Lvl " + std::to_string(int64_t{manager->GetUpgradeLevel(upgradeStatType)} + 1));
}

// The balance passed along is not used: affordability is read from the save.
void UpgradeButton::OnCurrencyChanged(int32_t) {
    if (_upgradeManager) UpdateVisuals();
}

void UpgradeButton::OnClick() {
    UpgradeManager* manager = _upgradeManager ? _upgradeManager.Get() : UpgradeManager::Instance();
    if (!manager) return;
    // Not enough money: no feedback, nothing changes.
    if (!manager->TryToPurchaseUpgrade(upgradeStatType)) return;
    UpdateVisuals();
    // The running tween is ended first, so quick clicks do not pile several punches onto one
    // transform.
    engine::Tween::Kill(GetTransform(), true);
    engine::Tween::PunchScale(GetTransform(), {0.35f, 0.35f, 0.35f}, 0.35f, 0, 0);
    if (upgradeStatType == StatType::ATTACK_POWER && !GameEvents::OnPowerUpRequest.Empty())
        GameEvents::OnPowerUpRequest.Invoke();
}

}  // namespace Arvelle::core
