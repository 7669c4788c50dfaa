// Answers the value of each stat during a run: the base value from the stat
// tables at the stat's saved upgrade level, plus the extra gained in this run
// (gates), plus the weapon's base value. Base values are recomputed at the
// start step and after every upgrade purchase; the extra and weapon parts
// start at 0 with every scene load.
#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatConfig.h"
#include "game/core/SceneSingleton.h"
#include "game/core/StatType.h"

namespace Arvelle::core {

class PlayerStatManager : public engine::Behaviour, public SceneSingleton<PlayerStatManager> {
    ARVELLE_TYPE(PlayerStatManager, engine::Behaviour)

public:
    float GetTotalStatValue(StatType type) const;
    float GetExtraStatValue(StatType type) const;
    void SetExtraStatValue(StatType type, float value);
    void AddExtraStatValue(StatType type, float value);
    // Never leaves the extra value below 0.
    void SubtractExtraStatValue(StatType type, float value);
    float GetWeaponBaseStatValue(StatType type) const;
    void SetWeaponBaseStatValue(StatType type, float value);
    void AddWeaponBaseStatValue(StatType type, float value);

    // Table lookups without clamping: an index outside the table throws
    // std::out_of_range.
    float GetDamage(int levelindex) const;
    float GetSoldierDamage(int lvl) const;

    void UpdateBaseStatValues();

    // Authored.
    engine::Ref<PlayerStatConfig> playerStatConfig;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    using Values = std::array<float, kStatTypeCount>;
    static size_t Index(StatType type);
    void OnUpgradePurchased(StatType type);

    Values _statValuesBase{};
    Values _statValuesExtra{};
    Values _currentWeaponBaseStats{};
    engine::Ref<GameSave> _gameSave;
    bool _registered = false;
};

}  // namespace Arvelle::core
