// Answers upgrade prices and affordability for the upgrade buttons and
// carries out a purchase: pay (which saves and announces the new balance),
// raise the stat's level, save again, then announce OnUpgradePurchased, so
// that its handlers see the new level already on disk.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/core/GameSave.h"
#include "game/core/SceneSingleton.h"
#include "game/core/StatType.h"
#include "game/core/UpgradePriceConfig.h"

namespace Arvelle::core {

class UpgradeManager : public engine::Behaviour, public SceneSingleton<UpgradeManager> {
    ARVELLE_TYPE(UpgradeManager, engine::Behaviour)

public:
    int GetNextUpgradePrice(StatType type) const;
    int GetUpgradeLevel(StatType type) const;
    int GetUpgradeVisualValue(StatType type) const;
    // False also for a stat without a price (-1): it cannot be bought.
    bool CanAffordUpgrade(StatType type) const;
    bool TryToPurchaseUpgrade(StatType type);

    // Authored.
    engine::Ref<UpgradePriceConfig> upgradePriceConfig;

protected:
    void Awake() override;
    void Start() override;

private:
    GameSave& Save() const;
    const UpgradePriceConfig& Prices() const;

    engine::Ref<GameSave> _gameSave;
};

}  // namespace Arvelle::core
