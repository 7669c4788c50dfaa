// Shared pieces of the game core tests: a game record registered under a test
// path, stat and price assets built in code, level templates, a listener that
// journals every GameEvents raise, and file helpers for the save folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/harness/Harness.h"
#include "engine/harness/TextFiles.h"
#include "game/core/GameData.h"
#include "game/core/GameEvents.h"
#include "game/core/PlayerStatConfig.h"
#include "game/core/UpgradePriceConfig.h"

namespace gametest {

// A harness on the Game scene, not booted yet; the save folder exists, as the
// framework's start-up makes it, with `saveFile` in it when one is given.
std::unique_ptr<engine::Harness> UnbootedGame(const std::string& dataDir = "",
                                              const std::string& saveFile = "");

// Creates the save folder (the framework's start-up does this in the game).
std::string SaveFolder();

// A record at "GameTests/GameData" with six zero stat levels; registering it
// activates it, so it loads from its file if there is one.
Arvelle::core::GameData& AddGameData(const std::string& savePath = "GameData");
Arvelle::core::PlayerStatConfig& AddStatConfig();
Arvelle::core::UpgradePriceConfig& AddPriceConfig(
    std::vector<Arvelle::core::UpgradePriceHolder> holders);
// Level templates "GameTests/Levels/<name>" whose root object is named <name>.
void AddLevel(const std::string& name);

// The managers' scene: GameSave (on "GameTests/GameData"), PlayerStatManager
// and UpgradeManager (on "GameTests/Stats" and "GameTests/Prices" when those
// were added) and any extra objects given as JSON.
std::string ManagersScene(const std::string& extraObjects = "");

// The managers' scene booted over a fresh record with the given stat levels,
// the stat tables and, when given, the price lists; one frame stepped.
struct ManagersFixture {
    engine::Harness h;
    Arvelle::core::GameData* data = nullptr;

    explicit ManagersFixture(
        std::vector<int32_t> levels = {0, 0, 0, 0, 0, 0},
        std::optional<std::vector<Arvelle::core::UpgradePriceHolder>> prices = std::nullopt);
};

// Journals every raise of the events the core raises, in order.
class EventJournal {
public:
    EventJournal();
    ~EventJournal();
    std::vector<std::string> lines;

    void GameStateChange(Arvelle::core::GameState s);
    void ShotStateChange(Arvelle::core::ShotState s);
    void OnCurrencyChanged(int32_t balance);
    void OnUpgradePurchased(Arvelle::core::StatType type);
};

}  // namespace gametest
