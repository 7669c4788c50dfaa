/*
 * Checks GameSave as the gateway to the shared GameData record: which operations write the file,
 * what they announce and how currency is counted. Most tests use Fixture, which registers a zeroed
 * record, loads the managers' scene and keeps pointers to both the record and the manager. Tests
 * then act through one side and look at the other, at the saved JSON or at the event journal. The
 * record belongs to Resources and survives a scene reload, while the GameSave component is
 * replaced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "game/core/GameSave.h"

using namespace Arvelle::core;
using engine::LogType;
using engine::ReadTextFile;

namespace {

// Member order matters: the harness is built first and destroyed last, and the journal is already
// listening when the constructor body loads the scene.
struct Fixture {
    engine::Harness h;
    GameData* data = nullptr;
    GameSave* save = nullptr;
    gametest::EventJournal journal;

    Fixture() {
        // The folder is made up front because operations such as AddCurrency write into it.
        gametest::SaveFolder();
        data = &gametest::AddGameData();
        h.LoadScene(gametest::ManagersScene());
        h.Step();
        save = GameSave::Instance();
    }
    bool FileExists() const { return std::filesystem::exists(data->fullSavePath()); }
};

}  // namespace

TEST(GameSave, OperationsSaveExactlyWhenTheyShould) {
    struct Case {
        const char* name;
        std::function<void(GameSave&)> op;
        bool saves;
    };
    // The split is between operations that write at once and those that only change memory.
    // AddCurrency(0) belongs to the first group even though the balance stays the same.
    const Case cases[] = {
        {"SaveGame", [](GameSave& s) { s.SaveGame(); }, true},
        {"UpgradePower", [](GameSave& s) { s.UpgradePower(); }, true},
        {"IncrementCurrentLevel", [](GameSave& s) { s.IncrementCurrentLevel(); }, true},
        {"ManuelSetLevel", [](GameSave& s) { s.ManuelSetLevel(7); }, true},
        {"SetPowerLevel", [](GameSave& s) { s.SetPowerLevel(3); }, true},
        {"SetHighScore", [](GameSave& s) { s.SetHighScore(4); }, true},
        {"AddCurrency", [](GameSave& s) { s.AddCurrency(10); }, true},
        {"AddCurrency(0)", [](GameSave& s) { s.AddCurrency(0); }, true},
        {"SpendCurrency", [](GameSave& s) { s.SpendCurrency(10); }, true},
        {"LevelEndReward", [](GameSave& s) { s.LevelEndReward(); }, true},
        {"SetBowPower", [](GameSave& s) { s.SetBowPower(10); }, false},
        {"direct bowPower write", [](GameSave& s) { s.gameData->bowPower = 30; }, false},
        {"SetTutorialLevel", [](GameSave& s) { s.SetTutorialLevel(true); }, false},
        {"IncrementUpgradeLevel",
         [](GameSave& s) { s.IncrementUpgradeLevel(StatType::ATTACK_RANGE); }, false},
        {"MarkCurrentCurrencyAmount", [](GameSave& s) { s.MarkCurrentCurrencyAmount(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case, so a file written by one operation cannot be mistaken for the
        // work of the next. The false cases rely on starting with no save file.
        Fixture f;
        c.op(*f.save);
        EXPECT_EQ(f.FileExists(), c.saves);
    }
}

TEST(GameSave, UnsavedChangesReachTheFileWithTheNextSave) {
    Fixture f;
    f.save->SetBowPower(10);
    f.save->SetTutorialLevel(true);
    f.save->IncrementUpgradeLevel(StatType::ATTACK_SPEED);
    // SetHighScore is the one call here that saves; the three before it change only memory, and
    // their values must travel along. ATTACK_SPEED has index 1, hence the 1 in the second slot of
    // statLevels.
    f.save->SetHighScore(2);
    EXPECT_EQ(ReadTextFile(f.data->fullSavePath()), R"({
  "currentLevelIndex": 0,
  "currency": 0,
  "powerLevel": 0,
  "bowPower": 10,
  "highScoreIndex": 2,
  "tutorialLevel": true,
  "statLevels": [
    0,
    1,
    0,
    0,
    0,
    0
  ]
})");
}

TEST(GameSave, CurrencyChangesAreAnnouncedThenSaved) {
    Fixture f;
    f.save->AddCurrency(120);
    f.save->AddCurrency(0);
    f.save->SpendCurrency(20);
    f.save->LevelEndReward();
    // The balance goes 0 + 120 = 120, stays 120 after adding 0, drops to 100, and the level reward
    // of 250 brings it to 350. Adding nothing is still announced, and each line carries the new
    // balance, not the change.
    EXPECT_EQ(f.journal.lines,
              (std::vector<std::string>{"OnCurrencyChanged:120", "OnCurrencyChanged:120",
                                        "OnCurrencyChanged:100", "OnCurrencyChanged:350"}));
    EXPECT_EQ(f.save->GetCurrency(), 350);
    EXPECT_NE(ReadTextFile(f.data->fullSavePath()).find("\"currency\": 350"), std::string::npos);
}

TEST(GameSave, BalanceSaturatesInsteadOfWrapping) {
    Fixture f;
    f.save->AddCurrency(2'000'000'000);
    // The true sum of 4,000,000,000 exceeds the int32_t maximum of 2,147,483,647, so the balance
    // must stop at that maximum.
    f.save->AddCurrency(2'000'000'000);
    EXPECT_EQ(f.save->GetCurrency(), std::numeric_limits<int32_t>::max());
}

TEST(GameSave, EarningsSinceTheMark) {
    Fixture f;
    f.save->AddCurrency(1000);
    f.save->MarkCurrentCurrencyAmount();
    f.save->AddCurrency(300);
    EXPECT_EQ(f.save->EarnedMoneyAmountSinceMark(), 300);
    // An upgrade bought between the mark and the question makes it negative.
    f.save->SpendCurrency(500);
    // The mark stands at 1000 and the balance is now 1000 + 300 - 500 = 800, so the result is 800
    // - 1000 = -200. Callers must expect a signed value.
    EXPECT_EQ(f.save->EarnedMoneyAmountSinceMark(), -200);
}

TEST(GameSave, ReadersReturnTheRecord) {
    Fixture f;
    // Written straight into the record, so the getters below can return these values only by
    // reading the shared data.
    f.data->currentLevelIndex = 4;
    f.data->highScoreIndex = 2;
    f.data->powerLevel = 6;
    f.data->tutorialLevel = true;
    // Raises the ATTACK_POWER entry of statLevels from 0 to 1. The separate powerLevel field is
    // untouched and still reads 6 below.
    f.save->UpgradePower();
    f.save->SetBowPower(30);
    EXPECT_EQ(f.save->CurrentLevel(), 4);
    EXPECT_EQ(f.save->GetCurrentLevel(), 4);
    EXPECT_EQ(f.save->GetHighScore(), 2);
    EXPECT_EQ(f.save->GetPowerLevel(), 6);
    EXPECT_TRUE(f.save->GetTutorialLevel());
    EXPECT_EQ(f.save->GetBowPower(), 30);
    EXPECT_EQ(f.save->GetUpgradeLevel(StatType::ATTACK_POWER), 1);
    EXPECT_EQ(f.data->GetStatLevel(StatType::ATTACK_POWER), 1);
}

TEST(GameSave, ShortStatArrayFromAnOldFileReadsZeroAndGrows) {
    Fixture f;
    // ATTACK_DAMAGE has index 5, past the end of this two-entry list. Reading it gives 0, and
    // incrementing first pads the list with zeros to six entries and then raises the last one to
    // 1.
    f.data->statLevels = {0, 2};
    EXPECT_EQ(f.save->GetUpgradeLevel(StatType::ATTACK_DAMAGE), 0);
    f.save->IncrementUpgradeLevel(StatType::ATTACK_DAMAGE);
    EXPECT_EQ(f.data->statLevels, (std::vector<int32_t>{0, 2, 0, 0, 0, 1}));
}

TEST(GameSave, SecondComponentLogsAndStaysUnregistered) {
    engine::Harness h;
    gametest::AddGameData();
    h.LoadScene(gametest::ManagersScene(
        R"({ "name": "Other", "components": [ { "type": "GameSave", "gameData": "GameTests/GameData" } ] })"));
    EXPECT_EQ(h.Logs().Lines(LogType::Error), (std::vector<std::string>{"Handle me!"}));
    // The extra object follows "GameSave" in the scene, so the first component keeps the
    // registration.
    EXPECT_EQ(&GameSave::Instance()->Owner(), engine::SceneObject::Find("GameSave"));
}

TEST(GameSave, RecordAndMarkAcrossASceneReload) {
    Fixture f;
    f.save->AddCurrency(50);
    f.save->MarkCurrentCurrencyAmount();
    // AddCurrency has just written a file. Removing it means the 50 seen after the reload can come
    // only from memory.
    f.data->ClearSave();
    // A handle, not the address: the new manager may be allocated where the
    // old one was.
    engine::Ref<GameSave> first(f.save);
    f.h.LoadScene(gametest::ManagersScene());
    f.h.Step();
    GameSave* reloaded = GameSave::Instance();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_FALSE(first) << "the first scene's manager is gone";
    // The record is shared and already loaded: nothing is read again, the
    // mark starts at 0, and the next save writes the in-memory values.
    EXPECT_EQ(reloaded->GetCurrency(), 50);
    EXPECT_EQ(reloaded->_markedGameCurrencyAmount, 0);
    EXPECT_FALSE(f.FileExists());
    reloaded->SaveGame();
    EXPECT_NE(ReadTextFile(f.data->fullSavePath()).find("\"currency\": 50"), std::string::npos);
}

TEST(GameSave, MissingRecordIsReportedNotDereferenced) {
    engine::Harness h;
    // The component has no "gameData" entry, so its record reference is unset. The first use must
    // throw std::logic_error, not read through a null pointer.
    h.LoadScene(R"({ "objects": [ { "name": "S", "components": [ { "type": "GameSave" } ] } ] })");
    EXPECT_THROW(GameSave::Instance()->AddCurrency(1), std::logic_error);
}
