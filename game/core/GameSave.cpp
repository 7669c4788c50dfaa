/*
 * Reads and changes the saved record through Data(), which throws when no record is assigned. Some
 * setters write the file at once, while others change only memory and rely on a later save. Money
 * changes follow a fixed order: the balance is updated, announced, then saved.
 */
#include "game/core/GameSave.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"
#include "game/core/WholeAmount.h"

namespace Arvelle::core {

void GameSave::Describe(engine::Fields<GameSave>& f) {
    ARVELLE_FIELDS(f, gameData);
}

void GameSave::Awake() {
    Register(*this);
}

GameData& GameSave::Data() const {
    if (!gameData) throw std::logic_error("GameSave:gameData:missing on " + GetName());
    return *gameData;
}

void GameSave::MarkCurrentCurrencyAmount() {
    // Kept in this component and not in the record, so the mark is never written to the file.
    _markedGameCurrencyAmount = Data().currency;
}

int GameSave::EarnedMoneyAmountSinceMark() const {
    // The net change, not the sum of gains: a mark of 100 and a balance of 350 give 250, and money
    // spent in between lowers the result.
    return Data().currency - _markedGameCurrencyAmount;
}

void GameSave::SaveGame() {
    Data().Save();
}

int GameSave::GetUpgradeLevel(StatType type) const {
    return Data().GetStatLevel(type);
}

void GameSave::IncrementUpgradeLevel(StatType type) {
    // Memory only; call SaveGame afterwards to keep the new level.
    Data().IncrementStatLevel(type);
}

void GameSave::UpgradePower() {
    // Raises the ATTACK_POWER entry of statLevels; the separate powerLevel and bowPower fields
    // stay as they are.
    Data().IncrementStatLevel(StatType::ATTACK_POWER);
    Data().Save();
}

int GameSave::CurrentLevel() const {
    return Data().currentLevelIndex;
}

int GameSave::GetCurrentLevel() const {
    return Data().currentLevelIndex;
}

void GameSave::IncrementCurrentLevel() {
    Data().currentLevelIndex += 1;
    Data().Save();
}

void GameSave::ManuelSetLevel(int lvl) {
    Data().currentLevelIndex = lvl;
    Data().Save();
}

void GameSave::SetBowPower(int power) {
    // Not saved here; the value reaches the file with the next save of the record.
    Data().bowPower = power;
}

int GameSave::GetBowPower() const {
    return Data().bowPower;
}

int GameSave::GetCurrency() const {
    return Data().currency;
}

int GameSave::GetHighScore() const {
    return Data().highScoreIndex;
}

int GameSave::GetPowerLevel() const {
    return Data().powerLevel;
}

bool GameSave::GetTutorialLevel() const {
    return Data().tutorialLevel;
}

void GameSave::SetPowerLevel(int level) {
    Data().powerLevel = level;
    Data().Save();
}

void GameSave::SetHighScore(int index) {
    Data().highScoreIndex = index;
    Data().Save();
}

void GameSave::SetTutorialLevel(bool state) {
    // Not saved here either, unlike the power level and high score.
    Data().tutorialLevel = state;
}

// The balance is announced before the save, so the displays update even when
// the file cannot be written; the next save writes the value again.
void GameSave::AddCurrency(int amount) {
    // Money arithmetic saturates instead of wrapping into a negative balance.
    Data().currency = SaturatingAdd(Data().currency, amount);
    if (!GameEvents::OnCurrencyChanged.Empty())
        GameEvents::OnCurrencyChanged.Invoke(Data().currency);
    Data().Save();
}

void GameSave::SpendCurrency(int amount) {
    // Widening to 64 bits before negating keeps the result exact even for the lowest int, whose
    // negation does not fit in 32 bits. The caller checks the balance first, since spending 50
    // from 30 would store -20.
    Data().currency = SaturatingAdd(Data().currency, -int64_t{amount});
    if (!GameEvents::OnCurrencyChanged.Empty())
        GameEvents::OnCurrencyChanged.Invoke(Data().currency);
    Data().Save();
}

void GameSave::LevelEndReward() {
    // Going through AddCurrency means the reward is announced and saved like any other gain.
    AddCurrency(250);
}

}  // namespace Arvelle::core
