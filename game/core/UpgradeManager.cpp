#include "game/core/UpgradeManager.h"

#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void UpgradeManager::Describe(engine::Fields<UpgradeManager>& f) {
    ARVELLE_FIELDS(f, upgradePriceConfig);
}

void UpgradeManager::Awake() {
    // The misspelling is deliberate: it is this manager's own message, and
    // logs are matched against it.
    Register(*this, "Hanlde me!");
}

void UpgradeManager::Start() {
    _gameSave = GameSave::Instance();
}

GameSave& UpgradeManager::Save() const {
    if (!_gameSave) throw std::logic_error("UpgradeManager:no GameSave (before the start step?)");
    return *_gameSave;
}

const UpgradePriceConfig& UpgradeManager::Prices() const {
    if (!upgradePriceConfig) throw std::logic_error("UpgradeManager:upgradePriceConfig:missing");
    return *upgradePriceConfig;
}

int UpgradeManager::GetNextUpgradePrice(StatType type) const {
    return Prices().GetPriceLevelFor(type, GetUpgradeLevel(type));
}

int UpgradeManager::GetUpgradeLevel(StatType type) const {
    return Save().GetUpgradeLevel(type);
}

int UpgradeManager::GetUpgradeVisualValue(StatType type) const {
    return GetUpgradeLevel(type) * 10 + 10;
}

bool UpgradeManager::CanAffordUpgrade(StatType type) const {
    int price = GetNextUpgradePrice(type);
    return price >= 0 && Save().GetCurrency() >= price;
}

bool UpgradeManager::TryToPurchaseUpgrade(StatType type) {
    GameSave& save = Save();
    // 1. The price at the current level.
    int price = Prices().GetPriceLevelFor(type, save.GetUpgradeLevel(type));
    // 2. A stat without a price list (-1, already reported) is never sold:
    //    "spending" -1 would pay the player for the upgrade.
    if (price < 0 || save.GetCurrency() < price) return false;
    // 3. Pay: the new balance is announced and saved while the level is old.
    save.SpendCurrency(price);
    // 4-5. Raise the level and save again.
    save.gameData->IncrementStatLevel(type);
    save.SaveGame();
    // 6. Announce once the level and the file are up to date.
    if (!GameEvents::OnUpgradePurchased.Empty()) GameEvents::OnUpgradePurchased.Invoke(type);
    return true;
}

}  // namespace Arvelle::core
