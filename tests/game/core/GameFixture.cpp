/*
 * Prepares the world that the game core tests run in and records what the game announces there.
 * Assets built in code are registered with Resources under "GameTests/..." paths, and the scene
 * JSON refers to them by those same paths, so registration has to come before the scene text is
 * built and loaded. Resources takes ownership of each asset, and the helpers that return one hand
 * back a reference for the test to adjust. EventJournal listens to the shared GameEvents and turns
 * each raise into a line of text that tests compare as a list.
 */
#include "GameFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/harness/TextFiles.h"
#include "engine/platform/Folders.h"

using namespace Arvelle::core;

namespace gametest {

std::unique_ptr<engine::Harness> UnbootedGame(const std::string& dataDir,
                                              const std::string& saveFile) {
    // Booting is left to the caller, so that a test can attach an EventJournal first and catch
    // what the boot raises.
    engine::HarnessOptions options;
    options.firstScene = "Game";
    options.boot = false;
    options.dataDir = dataDir;
    auto h = std::make_unique<engine::Harness>(options);
    // The path comes from the harness, not from the argument, because dataDir may be empty.
    std::filesystem::create_directories(h->DataDir() + "/LoomSave");
    if (!saveFile.empty())
        engine::WriteTextFile(h->DataDir() + "/LoomSave/GameData.json", saveFile);
    return h;
}

std::string SaveFolder() {
    std::string folder = engine::Folders::PersistentDataPath() + "/LoomSave";
    std::filesystem::create_directories(folder);
    return folder;
}

GameData& AddGameData(const std::string& savePath) {
    // Both fields are filled before Add, because registering makes the record load: savePath must
    // be known by then, and the zero levels are what remains when there is no file.
    auto data = std::make_unique<GameData>();
    data->savePath = savePath;
    data->statLevels = {0, 0, 0, 0, 0, 0};
    return static_cast<GameData&>(engine::Resources::Add("GameTests/GameData", std::move(data)));
}

PlayerStatConfig& AddStatConfig() {
    auto c = std::make_unique<PlayerStatConfig>();
    c->speedPerLevel = {1.0f, 1.5f, 2.0f};
    c->rangePerLevel = {2.0f, 2.5f};
    c->powerPerLevel = {0.0f, 5.0f, 10.0f};
    c->incomePerLevel = {1.0f, 1.25f};
    c->damagePerLevel = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    c->soldierDamagePerLevel = {0.5f, 1.0f};
    return static_cast<PlayerStatConfig&>(engine::Resources::Add("GameTests/Stats", std::move(c)));
}

UpgradePriceConfig& AddPriceConfig(std::vector<UpgradePriceHolder> holders) {
    auto c = std::make_unique<UpgradePriceConfig>();
    c->upgradePriceHolders = std::move(holders);
    return static_cast<UpgradePriceConfig&>(
        engine::Resources::Add("GameTests/Prices", std::move(c)));
}

void AddLevel(const std::string& name) {
    // The name serves as both root name and path ending, so tests can find a created level by
    // name. The position lets a test tell the template's own pose from the origin.
    engine::Json tree = {{"name", name}, {"transform", {{"position", {0, 0, 5}}}}};
    engine::Resources::Add("GameTests/Levels/" + name,
                           std::make_unique<engine::Template>(tree, "GameTests/Levels/" + name));
}

std::string ManagersScene(const std::string& extraObjects) {
    std::string objects =
        R"({ "name": "GameSave", "components": [ { "type": "GameSave", "gameData": "GameTests/GameData" } ] })";
    // Stats and prices join the scene only if their assets are already registered, so this text
    // must be built after AddStatConfig and AddPriceConfig.
    if (engine::Resources::Load("GameTests/Stats"))
        objects +=
            R"(, { "name": "Stats", "components": [ { "type": "PlayerStatManager", "playerStatConfig": "GameTests/Stats" } ] })";
    if (engine::Resources::Load("GameTests/Prices"))
        objects +=
            R"(, { "name": "Upgrades", "components": [ { "type": "UpgradeManager", "upgradePriceConfig": "GameTests/Prices" } ] })";
    // The separator is added here; extraObjects must not begin with a comma, and several objects
    // need commas between them.
    if (!extraObjects.empty()) objects += ", " + extraObjects;
    return R"({ "name": "Test", "objects": [ )" + objects + " ] }";
}

ManagersFixture::ManagersFixture(std::vector<int32_t> levels,
                                 std::optional<std::vector<UpgradePriceHolder>> prices) {
    SaveFolder();
    data = &AddGameData();
    // Set after registration, so the given levels win over loaded ones, and before the scene
    // loads, so the managers start with them.
    data->statLevels = std::move(levels);
    AddStatConfig();
    if (prices) AddPriceConfig(std::move(*prices));
    h.LoadScene(ManagersScene());
    h.Step();
}

namespace {
template <class E>
std::string Name(E e) {
    // The enum value is used directly as an index into the name list, so GameState::Start becomes
    // "Start".
    return engine::EnumNames<E>::Get()[static_cast<size_t>(e)];
}
}  // namespace

EventJournal::EventJournal() {
    GameEvents::GameStateChange.Subscribe(this, &EventJournal::GameStateChange);
    GameEvents::ShotStateChange.Subscribe(this, &EventJournal::ShotStateChange);
    GameEvents::OnCurrencyChanged.Subscribe(this, &EventJournal::OnCurrencyChanged);
    GameEvents::OnUpgradePurchased.Subscribe(this, &EventJournal::OnUpgradePurchased);
}

EventJournal::~EventJournal() {
    // The events outlive the journal and hold its address, so each subscription made in the
    // constructor is undone here with the same object and method.
    GameEvents::GameStateChange.Unsubscribe(this, &EventJournal::GameStateChange);
    GameEvents::ShotStateChange.Unsubscribe(this, &EventJournal::ShotStateChange);
    GameEvents::OnCurrencyChanged.Unsubscribe(this, &EventJournal::OnCurrencyChanged);
    GameEvents::OnUpgradePurchased.Unsubscribe(this, &EventJournal::OnUpgradePurchased);
}

void EventJournal::GameStateChange(GameState s) {
    lines.push_back("GameStateChange:" + Name(s));
}
void EventJournal::ShotStateChange(ShotState s) {
    lines.push_back("ShotStateChange:" + Name(s));
}
void EventJournal::OnCurrencyChanged(int32_t balance) {
    lines.push_back("OnCurrencyChanged:" + std::to_string(balance));
}
void EventJournal::OnUpgradePurchased(StatType type) {
    lines.push_back("OnUpgradePurchased:" + Name(type));
}

}  // namespace gametest
