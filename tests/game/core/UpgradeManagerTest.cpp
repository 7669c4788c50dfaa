/*
 * Prices, pays for and announces stat upgrades through the real managers, then checks what is left
 * behind in balance, level, save file, log and events. Most tests build a fixture, write the
 * balance or a stat level straight into the game data, call the upgrade manager and read the same
 * data back. The order of effects is seen through event subscribers that note the state at the
 * moment they are called. The last two tests build their own harness, because they need a second
 * manager in the scene or only a price list.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "game/core/GameEvents.h"
#include "game/core/PlayerStatManager.h"
#include "game/core/UpgradeManager.h"

using namespace Arvelle::core;
using engine::LogType;

namespace {

// The default price list covers three situations at once: ATTACK_SPEED has several prices and a
// second holder that must be ignored, ATTACK_RANGE has a single price of 50, and ATTACK_DAMAGE has
// no holder at all. Tests below depend on these exact numbers, so changing them here changes their
// expected balances.
struct Fixture : gametest::ManagersFixture {
    explicit Fixture(
        std::vector<UpgradePriceHolder> holders = {{StatType::ATTACK_SPEED, {100, 200, 300}},
                                                   {StatType::ATTACK_RANGE, {50}},
                                                   {StatType::ATTACK_SPEED, {1, 1, 1}}})
        : ManagersFixture({0, 0, 0, 0, 0, 0}, std::move(holders)) {}
    // Member initialisers run after the base constructor, so the instance is looked up only once
    // ManagersFixture has been built.
    UpgradeManager* upgrades = UpgradeManager::Instance();
};

}  // namespace

TEST(UpgradeManager, PriceListEndsWithItsLastPrice) {
    Fixture f;
    // Levels 0 to 2 pick the price at their own index. Levels 3 to 5 lie past the end of the list
    // and stay at its last price, 300.
    const int expected[] = {100, 200, 300, 300, 300, 300};
    for (int level = 0; level < 6; ++level) {
        SCOPED_TRACE(level);
        // The level is written directly, without a purchase, so each price can be read without
        // paying for the steps before it. Index 1 is the slot of ATTACK_SPEED, as the level check
        // below confirms.
        f.data->statLevels[1] = level;
        // The first holder of the stat is used; the second is never read.
        EXPECT_EQ(f.upgrades->GetNextUpgradePrice(StatType::ATTACK_SPEED), expected[level]);
        EXPECT_EQ(f.upgrades->GetUpgradeLevel(StatType::ATTACK_SPEED), level);
        // The visual value starts at 10 and grows by 10 a level, so level 0 shows 10 and level 5
        // shows 60.
        EXPECT_EQ(f.upgrades->GetUpgradeVisualValue(StatType::ATTACK_SPEED), level * 10 + 10);
    }
}

TEST(UpgradeManager, AffordabilityAtTheEdge) {
    struct Case {
        int balance;
        bool affordable;
    };
    // The first price is 100, so the cases sit one below, on and one above it. An exact match must
    // be enough and leaves 0; 101 leaves 1.
    const Case cases[] = {{99, false}, {100, true}, {101, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        // Built anew for each case: after a purchase the level would be 1 and the next price 200
        // instead of 100.
        Fixture f;
        f.data->currency = c.balance;
        // Asked before the purchase, which changes both the balance and the level the answer
        // depends on.
        EXPECT_EQ(f.upgrades->CanAffordUpgrade(StatType::ATTACK_SPEED), c.affordable);
        EXPECT_EQ(f.upgrades->TryToPurchaseUpgrade(StatType::ATTACK_SPEED), c.affordable);
        EXPECT_EQ(f.data->currency, c.affordable ? c.balance - 100 : c.balance);
        EXPECT_EQ(f.data->GetStatLevel(StatType::ATTACK_SPEED), c.affordable ? 1 : 0);
        EXPECT_EQ(f.h.Logs().Count(LogType::Error), 0u);  // refusing is silent
    }
}

namespace {
// Reads the file on disk at the moment each event is raised.
struct DiskWatcher {
    // Both handlers read through this pointer, so it has to be set before the watcher is
    // subscribed.
    GameData* data;
    std::vector<std::string> seen;
    void OnCurrencyChanged(int32_t balance) {
        // The level is noted next to the balance to show that the money event comes before the
        // level goes up.
        seen.push_back("currency " + std::to_string(balance) + ", level " +
                       std::to_string(data->GetStatLevel(StatType::ATTACK_RANGE)));
    }
    void OnUpgradePurchased(StatType) {
        std::string file = engine::ReadTextFile(data->fullSavePath());
        // Matches the first three saved levels, with ATTACK_RANGE as the third. The text includes
        // the line breaks and the four-space indent, so a change in how the save file is laid out
        // makes this report the old level even if the number is right.
        seen.push_back(file.find("\"statLevels\": [\n    0,\n    0,\n    1,") != std::string::npos
                           ? "purchased, level 1 on disk"
                           : "purchased, old level on disk");
    }
};
}  // namespace

TEST(UpgradeManager, PurchasePaysSavesRaisesThenAnnounces) {
    Fixture f;
    f.data->currency = 80;
    DiskWatcher w{f.data, {}};
    GameEvents::OnCurrencyChanged.Subscribe(&w, &DiskWatcher::OnCurrencyChanged);
    GameEvents::OnUpgradePurchased.Subscribe(&w, &DiskWatcher::OnUpgradePurchased);
    // ATTACK_RANGE costs 50, so 80 drops to 30, the balance expected in the first event.
    EXPECT_TRUE(f.upgrades->TryToPurchaseUpgrade(StatType::ATTACK_RANGE));
    EXPECT_EQ(w.seen,
              (std::vector<std::string>{"currency 30, level 0", "purchased, level 1 on disk"}));
    // The stat manager picked up the new level through the same event.
    EXPECT_FLOAT_EQ(PlayerStatManager::Instance()->GetTotalStatValue(StatType::ATTACK_RANGE), 2.5f);
    // The watcher is a local subscribed by its address, so both handlers are removed before it
    // goes out of scope.
    GameEvents::OnCurrencyChanged.Unsubscribe(&w, &DiskWatcher::OnCurrencyChanged);
    GameEvents::OnUpgradePurchased.Unsubscribe(&w, &DiskWatcher::OnUpgradePurchased);
}

TEST(UpgradeManager, NotEnoughMoneyChangesNothingSilently) {
    Fixture f;
    f.data->currency = 20;
    // Created after the fixture, so only events raised by the purchase attempt can land in it.
    gametest::EventJournal journal;
    EXPECT_FALSE(f.upgrades->TryToPurchaseUpgrade(StatType::ATTACK_RANGE));
    EXPECT_TRUE(journal.lines.empty());
    // The fixture itself leaves no save file, so its absence shows that a refused purchase does
    // not save.
    EXPECT_FALSE(std::filesystem::exists(f.data->fullSavePath()));
    EXPECT_EQ(f.h.Logs().Count(LogType::Error), 0u);
}

TEST(UpgradeManager, StatWithoutPricesIsReportedAndNeverSold) {
    Fixture f;
    f.data->currency = 500;
    gametest::EventJournal journal;
    EXPECT_EQ(f.upgrades->GetNextUpgradePrice(StatType::ATTACK_DAMAGE), -1);
    EXPECT_FALSE(f.upgrades->CanAffordUpgrade(StatType::ATTACK_DAMAGE));
    // A price of -1 would otherwise pay the player 1 for the upgrade.
    EXPECT_FALSE(f.upgrades->TryToPurchaseUpgrade(StatType::ATTACK_DAMAGE));
    EXPECT_EQ(f.data->currency, 500);
    EXPECT_EQ(f.data->GetStatLevel(StatType::ATTACK_DAMAGE), 0);
    EXPECT_TRUE(journal.lines.empty());
    // This loop would also pass with no lines at all; the count after it makes sure that the three
    // calls above did log.
    for (const std::string& line : f.h.Logs().Lines(LogType::Error))
        EXPECT_EQ(line, "Stat Type ATTACK_DAMAGE not found");
    EXPECT_EQ(f.h.Logs().Count(LogType::Error), 3u);
}

TEST(UpgradeManager, SecondManagerLogsTheOtherMessage) {
    // The managers fixture is not used here, because the scene needs a second UpgradeManager. Data
    // and prices are added before the scene loads, since that manager names its price config by
    // path.
    engine::Harness h;
    gametest::AddGameData();
    gametest::AddPriceConfig({});
    h.LoadScene(gametest::ManagersScene(
        R"({ "name": "Other", "components": [ { "type": "UpgradeManager", "upgradePriceConfig": "GameTests/Prices" } ] })"));
    EXPECT_EQ(h.Logs().Lines(LogType::Error), (std::vector<std::string>{"Hanlde me!"}));
    // The first manager stays the instance; the one on the object "Other" does not replace it.
    EXPECT_EQ(&UpgradeManager::Instance()->Owner(), engine::SceneObject::Find("Upgrades"));
}

TEST(UpgradePriceConfig, LookupsByStat) {
    engine::Harness h;
    // ATTACK_INCOME is listed twice to show that the first holder wins, ATTACK_POWER has a holder
    // with an empty list, and ATTACK_SPEED has none. The last two fail in different ways below.
    UpgradePriceConfig& prices = gametest::AddPriceConfig({{StatType::ATTACK_INCOME, {10, 20}},
                                                           {StatType::ATTACK_POWER, {}},
                                                           {StatType::ATTACK_INCOME, {99}}});
    UpgradePriceHolder income = prices.GetPriceConfigFor(StatType::ATTACK_INCOME);
    EXPECT_EQ(income.pricePerLevel, (std::vector<int32_t>{10, 20}));
    // Levels are held within the list: -4 gives the first price and 8, far past the end, gives the
    // last.
    EXPECT_EQ(prices.GetPriceLevelFor(StatType::ATTACK_INCOME, -4), 10);
    EXPECT_EQ(prices.GetPriceLevelFor(StatType::ATTACK_INCOME, 8), 20);
    // Checked before the failing lookups below, so it proves that an out-of-range level is not
    // logged as an error.
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);

    // A missing stat still yields a holder, marked NONE and with no prices, so callers can tell it
    // apart by its type.
    UpgradePriceHolder none = prices.GetPriceConfigFor(StatType::ATTACK_SPEED);
    EXPECT_EQ(none.statType, StatType::NONE);
    EXPECT_TRUE(none.pricePerLevel.empty());
    EXPECT_EQ(prices.GetPriceLevelFor(StatType::ATTACK_POWER, 0), -1);
    EXPECT_EQ(h.Logs().Lines(LogType::Error),
              (std::vector<std::string>{"Stat Type ATTACK_SPEED not found",
                                        "Stat Type ATTACK_POWER has no prices"}));
}
