// The scene's façade over the saved game record: every read and change of the
// record goes through here, the changes that must survive end with a save of
// the whole file, and every change of the money balance is announced on
// GameEvents::OnCurrencyChanged. It also remembers the balance at the start of
// a run, from which the success screen computes the run's earnings.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/core/GameData.h"
#include "game/core/SceneSingleton.h"
#include "game/core/StatType.h"

namespace Arvelle::core {

class GameSave : public engine::Behaviour, public SceneSingleton<GameSave> {
    ARVELLE_TYPE(GameSave, engine::Behaviour)

public:
    void MarkCurrentCurrencyAmount();
    int EarnedMoneyAmountSinceMark() const;
    void SaveGame();

    int GetUpgradeLevel(StatType type) const;
    void IncrementUpgradeLevel(StatType type);
    void UpgradePower();

    int CurrentLevel() const;
    int GetCurrentLevel() const;
    void IncrementCurrentLevel();
    void ManuelSetLevel(int lvl);

    void SetBowPower(int power);
    int GetBowPower() const;
    int GetCurrency() const;
    int GetHighScore() const;
    int GetPowerLevel() const;
    bool GetTutorialLevel() const;
    void SetPowerLevel(int level);
    void SetHighScore(int index);
    void SetTutorialLevel(bool state);

    void AddCurrency(int amount);
    void SpendCurrency(int amount);
    void LevelEndReward();

    // Authored.
    engine::Ref<GameData> gameData;
    // The balance at the start of the current run; 0 with every scene load.
    int _markedGameCurrencyAmount = 0;

protected:
    void Awake() override;

private:
    // The record; a scene without one is a data error reported by exception.
    GameData& Data() const;
};

}  // namespace Arvelle::core
