/*
 * Keeps three arrays indexed by StatType, for base, extra and weapon values, and adds them up on
 * request. Start clears all three and fills the base part from the config tables at the saved
 * levels; each purchase event refills only the base part, so extras gained in the run survive it.
 * The base values need both GameSave and the config, and when either is absent an error is logged
 * and the old values stay.
 */
#include "game/core/PlayerStatManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void PlayerStatManager::Describe(engine::Fields<PlayerStatManager>& f) {
    ARVELLE_FIELDS(f, playerStatConfig);
}

void PlayerStatManager::Awake() {
    // A duplicate stops here, unsubscribed, and _registered stays false so that OnDestroy skips
    // the unsubscribe.
    if (!Register(*this)) return;
    _registered = true;
    GameEvents::OnUpgradePurchased.Subscribe(this, &PlayerStatManager::OnUpgradePurchased);
}

void PlayerStatManager::Start() {
    // GameSave registers itself in its Awake, so the lookup waits for the start step. It must come
    // before UpdateBaseStatValues, which reads the handle.
    _gameSave = GameSave::Instance();
    _statValuesBase = {};
    _statValuesExtra = {};
    _currentWeaponBaseStats = {};
    UpdateBaseStatValues();
}

void PlayerStatManager::OnDestroy() {
    if (_registered)
        GameEvents::OnUpgradePurchased.Unsubscribe(this, &PlayerStatManager::OnUpgradePurchased);
}

// The type is ignored because all base values are recomputed. UpgradeManager raises the event
// after the level has gone up, so the new level is the one read.
void PlayerStatManager::OnUpgradePurchased(StatType) {
    UpdateBaseStatValues();
}

void PlayerStatManager::UpdateBaseStatValues() {
    if (!_gameSave || !_gameSave->gameData) {
        engine::Log::Error("PlayerStatManager:UpdateBaseStatValues:no GameSave");
        return;
    }
    if (!playerStatConfig) {
        engine::Log::Error("PlayerStatManager:UpdateBaseStatValues:no playerStatConfig");
        return;
    }
    const GameData& data = *_gameSave->gameData;
    const PlayerStatConfig& config = *playerStatConfig;
    auto update = [&](StatType type, const std::vector<float>& table, const char* name) {
        // With an empty table, last would be -1 and std::clamp would get a lower bound above its
        // upper one. The stat keeps its previous base value instead, and the other stats still
        // update.
        if (table.empty()) {
            engine::Log::Error(std::string("PlayerStatManager:UpdateBaseStatValues:empty ") + name);
            return;
        }
        // A level past the end of its table keeps the table's last value.
        int last = static_cast<int>(table.size()) - 1;
        // For a table of five values, level 7 reads element 4 and a negative level reads element
        // 0.
        int level = std::clamp(data.GetStatLevel(type), 0, last);
        _statValuesBase[Index(type)] = table[static_cast<size_t>(level)];
    };
    update(StatType::ATTACK_SPEED, config.speedPerLevel, "speedPerLevel");
    update(StatType::ATTACK_RANGE, config.rangePerLevel, "rangePerLevel");
    update(StatType::ATTACK_POWER, config.powerPerLevel, "powerPerLevel");
    update(StatType::ATTACK_DAMAGE, config.damagePerLevel, "damagePerLevel");
    update(StatType::ATTACK_INCOME, config.incomePerLevel, "incomePerLevel");
}

size_t PlayerStatManager::Index(StatType type) {
    auto i = static_cast<int32_t>(type);
    // Checked before the cast and the array access, because std::array's operator[] does no bounds
    // check. NONE (0) passes and has a slot that no table fills.
    if (i < 0 || i >= kStatTypeCount)
        throw std::out_of_range("PlayerStatManager:stat out of range:" + std::to_string(i));
    return static_cast<size_t>(i);
}

float PlayerStatManager::GetTotalStatValue(StatType type) const {
    size_t i = Index(type);
    // A base of 2, an extra of 0.5 and a weapon value of 1 give 3.5.
    return _statValuesBase[i] + _statValuesExtra[i] + _currentWeaponBaseStats[i];
}

float PlayerStatManager::GetExtraStatValue(StatType type) const {
    return _statValuesExtra[Index(type)];
}

void PlayerStatManager::SetExtraStatValue(StatType type, float value) {
    _statValuesExtra[Index(type)] = value;
}

void PlayerStatManager::AddExtraStatValue(StatType type, float value) {
    _statValuesExtra[Index(type)] += value;
}

void PlayerStatManager::SubtractExtraStatValue(StatType type, float value) {
    float& extra = _statValuesExtra[Index(type)];
    float left = extra - value;
    // Taking 5 from an extra of 3 leaves 0, not -2, so a loss cannot eat into the base or weapon
    // part.
    extra = left <= 0 ? 0 : left;
}

float PlayerStatManager::GetWeaponBaseStatValue(StatType type) const {
    return _currentWeaponBaseStats[Index(type)];
}

void PlayerStatManager::SetWeaponBaseStatValue(StatType type, float value) {
    _currentWeaponBaseStats[Index(type)] = value;
}

void PlayerStatManager::AddWeaponBaseStatValue(StatType type, float value) {
    _currentWeaponBaseStats[Index(type)] += value;
}

float PlayerStatManager::GetDamage(int levelindex) const {
    if (!playerStatConfig)
        throw std::logic_error("PlayerStatManager:GetDamage:no playerStatConfig");
    // A negative index becomes a huge size_t in the cast, so at() rejects it just like one past
    // the end.
    return playerStatConfig->damagePerLevel.at(static_cast<size_t>(levelindex));
}

float PlayerStatManager::GetSoldierDamage(int lvl) const {
    if (!playerStatConfig)
        throw std::logic_error("PlayerStatManager:GetSoldierDamage:no playerStatConfig");
    // Uses the soldiers' own table, which plays no part in the base stat values.
    return playerStatConfig->soldierDamagePerLevel.at(static_cast<size_t>(lvl));
}

}  // namespace Arvelle::core
