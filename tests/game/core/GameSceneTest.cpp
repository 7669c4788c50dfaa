// The authored Game scene and assets, booted headless as the program does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "GameFixture.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/core/UpgradeManager.h"

using namespace Arvelle::core;
using engine::LogType;

namespace {

// Must name the same file that UnbootedGame fills, since tests compare its content with what the
// game saves.
std::string SavePath(const engine::Harness& h) {
    return h.DataDir() + "/LoomSave/GameData.json";
}

}  // namespace

TEST(GameScene, BootsAnnouncesStartAndCreatesTheTutorialOnAFreshInstall) {
    auto h = gametest::UnbootedGame();
    // Created between building and booting the harness, because the boot and first frame raise the
    // events compared below.
    gametest::EventJournal journal;
    h->Boot();
    h->Step();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"GameStateChange:Start", "ShotStateChange:SimpleShot"}));
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_NE(GameSave::Instance(), nullptr);
    ASSERT_NE(PlayerStatManager::Instance(), nullptr);
    ASSERT_NE(UpgradeManager::Instance(), nullptr);
    EXPECT_NE(engine::SceneObject::Find("Level_Tutorial"), nullptr);
    // A missing file is a normal first run: it is logged, but the error count below must stay
    // zero.
    EXPECT_TRUE(h->Logs().Contains("Can Not Found Save:GameData"));
    EXPECT_EQ(h->Logs().Count(LogType::Error), 0u);
    // Authored defaults of a fresh install.
    EXPECT_EQ(GameSave::Instance()->GetCurrency(), 0);
    EXPECT_EQ(GameSave::Instance()->gameData->statLevels, (std::vector<int32_t>(6, 0)));
    EXPECT_FLOAT_EQ(PlayerStatManager::Instance()->GetTotalStatValue(StatType::ATTACK_SPEED), 1.0f);
    EXPECT_EQ(UpgradeManager::Instance()->GetNextUpgradePrice(StatType::ATTACK_SPEED), 100);
}

TEST(GameScene, CreatesTheLevelOfTheSavedIndex) {
    auto h = gametest::UnbootedGame(
        "", R"({ "currentLevelIndex": 2, "currency": 40, "statLevels": [0, 3, 0, 0, 0, 0] })");
    h->Boot();
    h->Step();
    EXPECT_EQ(engine::SceneObject::Find("Level_Tutorial"), nullptr);
    EXPECT_NE(engine::SceneObject::Find("Level_02"), nullptr);
    EXPECT_EQ(GameSave::Instance()->GetCurrency(), 40);
    EXPECT_FLOAT_EQ(PlayerStatManager::Instance()->GetTotalStatValue(StatType::ATTACK_SPEED),
                    1.12f);
}

TEST(GameScene, SaveFileRoundTripsByteForByteAcrossARestart) {
    // The process id keeps simultaneous test runs apart, and the folder is emptied first in case
    // an earlier process with the same id left files. A fixed folder is needed because two
    // harnesses in turn must share it.
    const std::string data = (std::filesystem::temp_directory_path() /
                              ("arvelle-game-restart-" + std::to_string(::getpid())))
                                 .string();
    std::filesystem::remove_all(data);
    std::string written;
    {
        // The block destroys this harness before the second one starts, as quitting the program
        // would.
        auto h = gametest::UnbootedGame(data);
        h->Boot();
        h->Step();
        GameSave& save = *GameSave::Instance();
        // 480 earned minus a price of 100 leaves the 380 in the file. The purchase raises slot 2
        // of statLevels, which is ATTACK_RANGE.
        save.AddCurrency(480);
        ASSERT_TRUE(UpgradeManager::Instance()->TryToPurchaseUpgrade(StatType::ATTACK_RANGE));
        save.SetHighScore(3);
        save.IncrementCurrentLevel();
        // Read after the last saving call, so the text holds the combined result of the four
        // operations.
        written = engine::ReadTextFile(SavePath(*h));
        EXPECT_EQ(written, R"({
  "currentLevelIndex": 1,
  "currency": 380,
  "powerLevel": 0,
  "bowPower": 0,
  "highScoreIndex": 3,
  "tutorialLevel": false,
  "statLevels": [
    0,
    0,
    1,
    0,
    0,
    0
  ]
})");
    }
    {
        // A new run of the program on the same data folder.
        auto h = gametest::UnbootedGame(data);
        h->Boot();
        h->Step();
        // The message is logged when no file is found, so its absence shows that the second run
        // loaded the first one's save.
        EXPECT_FALSE(h->Logs().Contains("Can Not Found Save"));
        EXPECT_NE(engine::SceneObject::Find("Level_01"), nullptr);
        GameSave& save = *GameSave::Instance();
        EXPECT_EQ(save.GetCurrency(), 380);
        EXPECT_FLOAT_EQ(PlayerStatManager::Instance()->GetTotalStatValue(StatType::ATTACK_RANGE),
                        2.04f);
        // Nothing changed since loading, so saving again must give identical text. A field lost or
        // reformatted on the way in or out would show here.
        save.SaveGame();
        EXPECT_EQ(engine::ReadTextFile(SavePath(*h)), written);
    }
    std::filesystem::remove_all(data);
}

// The authored tuning must satisfy what the game's lookups rely on.
TEST(GameScene, AuthoredTablesCoverWhatTheGameLooksUp) {
    // No scene is loaded; the harness is there so that the authored assets can be loaded by path.
    engine::Harness h;
    auto* stats = engine::Resources::Load<PlayerStatConfig>("Game/PlayerStatConfig");
    auto* prices = engine::Resources::Load<UpgradePriceConfig>("Game/UpgradePriceConfig");
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(prices, nullptr);
    EXPECT_GE(stats->damagePerLevel.size(), 10u);  // every power level 0 … 9
    EXPECT_FALSE(stats->soldierDamagePerLevel.empty());
    // Equal neighbours pass is_sorted, so a table may stay flat between levels but must not fall.
    // soldierDamagePerLevel is left out and needs only to be non-empty.
    for (const auto* table : {&stats->speedPerLevel, &stats->rangePerLevel, &stats->powerPerLevel,
                              &stats->incomePerLevel, &stats->damagePerLevel}) {
        ASSERT_FALSE(table->empty());
        EXPECT_TRUE(std::is_sorted(table->begin(), table->end()));
    }
    for (StatType t : {StatType::ATTACK_SPEED, StatType::ATTACK_RANGE, StatType::ATTACK_POWER,
                       StatType::ATTACK_INCOME, StatType::ATTACK_DAMAGE}) {
        UpgradePriceHolder holder = prices->GetPriceConfigFor(t);
        // Stops the test before front() is called, which is undefined on an empty vector.
        ASSERT_FALSE(holder.pricePerLevel.empty());
        EXPECT_TRUE(std::is_sorted(holder.pricePerLevel.begin(), holder.pricePerLevel.end()));
        // With the list sorted, a positive first price means that no later price is zero or
        // negative.
        EXPECT_GT(holder.pricePerLevel.front(), 0);
    }
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
}
