/*
 * Checks how PlayerStatManager forms a stat total from three parts: a base looked up in level
 * tables, an extra amount and a weapon amount. Most tests build the fixture, write through the
 * manager's setters and read the result back through its getters. Base values follow the stored
 * levels and are refreshed through the shared GameEvents::OnUpgradePurchased event, whose
 * subscriber count also shows how many managers are listening. The last two tests set up the
 * harness themselves, since they change the scene or the config before it loads.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "game/core/GameEvents.h"
#include "game/core/PlayerStatManager.h"

using namespace Arvelle::core;
using engine::LogType;

namespace {

struct Fixture : gametest::ManagersFixture {
    using ManagersFixture::ManagersFixture;
    // Runs after the base constructor, so the lookup sees what that set up. The pointer is read
    // once and does not follow a scene load.
    PlayerStatManager* stats = PlayerStatManager::Instance();
};

}  // namespace

TEST(PlayerStatManager, BaseValuesComeFromTheTablesAtClampedLevels) {
    // Tables: speed {1, 1.5, 2}, range {2, 2.5}, power {0, 5, 10},
    // income {1, 1.25}, damage {1 … 10}.
    struct Case {
        // Slots 1 to 5 line up with the five expected values beside them; slot 0 stays 0 in each
        // row. In the third row, level 2 is the last speed entry (2) but one past the end for
        // range, which yields its last entry, 2.5.
        std::vector<int32_t> levels;
        float speed, range, power, income, damage;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 1.0f, 2.0f, 0.0f, 1.0f, 1.0f},
        {{0, 1, 1, 2, 1, 9}, 1.5f, 2.5f, 10.0f, 1.25f, 10.0f},
        {{0, 2, 2, 3, 2, 10}, 2.0f, 2.5f, 10.0f, 1.25f, 10.0f},  // at and past the end
        {{0, 50, 9, 99, 4, 400}, 2.0f, 2.5f, 10.0f, 1.25f, 10.0f},
        {{0, -3, 0, 0, 0, 0}, 1.0f, 2.0f, 0.0f, 1.0f, 1.0f},  // below 0 clamps to 0
    };
    for (const Case& c : cases) {
        // Levels enter through the constructor, so each row needs a fresh fixture.
        Fixture f(c.levels);
        EXPECT_FLOAT_EQ(f.stats->GetTotalStatValue(StatType::ATTACK_SPEED), c.speed);
        EXPECT_FLOAT_EQ(f.stats->GetTotalStatValue(StatType::ATTACK_RANGE), c.range);
        EXPECT_FLOAT_EQ(f.stats->GetTotalStatValue(StatType::ATTACK_POWER), c.power);
        EXPECT_FLOAT_EQ(f.stats->GetTotalStatValue(StatType::ATTACK_INCOME), c.income);
        EXPECT_FLOAT_EQ(f.stats->GetTotalStatValue(StatType::ATTACK_DAMAGE), c.damage);
        EXPECT_FLOAT_EQ(f.stats->GetTotalStatValue(StatType::NONE), 0.0f);
    }
}

TEST(PlayerStatManager, TotalIsBasePlusExtraPlusWeapon) {
    Fixture f;
    f.stats->AddExtraStatValue(StatType::ATTACK_SPEED, 0.5f);
    f.stats->AddExtraStatValue(StatType::ATTACK_SPEED, 0.25f);
    // Set replaces the weapon amount and Add accumulates on it, giving 2 + 1 = 3.
    f.stats->SetWeaponBaseStatValue(StatType::ATTACK_SPEED, 2.0f);
    f.stats->AddWeaponBaseStatValue(StatType::ATTACK_SPEED, 1.0f);
    EXPECT_FLOAT_EQ(f.stats->GetExtraStatValue(StatType::ATTACK_SPEED), 0.75f);
    EXPECT_FLOAT_EQ(f.stats->GetWeaponBaseStatValue(StatType::ATTACK_SPEED), 3.0f);
    EXPECT_FLOAT_EQ(f.stats->GetTotalStatValue(StatType::ATTACK_SPEED), 1.0f + 0.75f + 3.0f);
    f.stats->SetExtraStatValue(StatType::ATTACK_SPEED, 0.1f);
    EXPECT_FLOAT_EQ(f.stats->GetExtraStatValue(StatType::ATTACK_SPEED), 0.1f);
}

TEST(PlayerStatManager, SubtractNeverGoesBelowZeroButANegativeAddCan) {
    struct Case {
        float extra, subtract, expected;
    };
    // The third row would reach -2 and is held at 0; in the last, subtracting -2 raises 0 to 2.
    const Case cases[] = {
        {3.0f, 1.0f, 2.0f}, {3.0f, 3.0f, 0.0f}, {3.0f, 5.0f, 0.0f}, {0.0f, -2.0f, 2.0f}};
    Fixture f;
    for (const Case& c : cases) {
        f.stats->SetExtraStatValue(StatType::ATTACK_POWER, c.extra);
        f.stats->SubtractExtraStatValue(StatType::ATTACK_POWER, c.subtract);
        EXPECT_EQ(f.stats->GetExtraStatValue(StatType::ATTACK_POWER), c.expected);
    }
    // The floor belongs to subtraction alone: adding -4 to 1 leaves -3.
    f.stats->SetExtraStatValue(StatType::ATTACK_POWER, 1.0f);
    f.stats->AddExtraStatValue(StatType::ATTACK_POWER, -4.0f);
    EXPECT_FLOAT_EQ(f.stats->GetExtraStatValue(StatType::ATTACK_POWER), -3.0f);
}

TEST(PlayerStatManager, PurchaseUpdatesBaseAtOnceAndKeepsRunExtras) {
    Fixture f;
    f.stats->AddExtraStatValue(StatType::ATTACK_RANGE, 0.5f);
    // The level has to rise before the event, because the listener recomputes the base from it:
    // range goes from 2 to 2.5 while the extra 0.5 stays.
    f.data->IncrementStatLevel(StatType::ATTACK_RANGE);
    GameEvents::OnUpgradePurchased.Invoke(StatType::ATTACK_RANGE);
    EXPECT_FLOAT_EQ(f.stats->GetTotalStatValue(StatType::ATTACK_RANGE), 2.5f + 0.5f);
}

TEST(PlayerStatManager, ExtrasLastOneSceneLoad) {
    Fixture f;
    f.stats->AddExtraStatValue(StatType::ATTACK_POWER, 30.0f);
    f.h.LoadScene(gametest::ManagersScene());
    f.h.Step();
    // Fetched again because f.stats was taken before the load. Power's base is 0 at level 0, so a
    // total of 0 proves the 30 is gone.
    PlayerStatManager* next = PlayerStatManager::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->GetTotalStatValue(StatType::ATTACK_POWER), 0.0f);
    // Only the live manager listens.
    EXPECT_EQ(GameEvents::OnUpgradePurchased.Count(), 1u);
}

TEST(PlayerStatManager, DamageLookupsAreNotClamped) {
    Fixture f;
    // The level indexes the ten-entry table directly: 9 reads the last value, and 10 throws where
    // GetTotalStatValue would settle on 10.
    EXPECT_FLOAT_EQ(f.stats->GetDamage(0), 1.0f);
    EXPECT_FLOAT_EQ(f.stats->GetDamage(9), 10.0f);
    EXPECT_FLOAT_EQ(f.stats->GetSoldierDamage(1), 1.0f);
    EXPECT_THROW(f.stats->GetDamage(10), std::out_of_range);
    EXPECT_THROW(f.stats->GetDamage(-1), std::out_of_range);
    EXPECT_THROW(f.stats->GetSoldierDamage(2), std::out_of_range);
}

TEST(PlayerStatManager, SecondManagerLogsAndDoesNotSubscribe) {
    engine::Harness h;
    gametest::AddGameData();
    gametest::AddStatConfig();
    h.LoadScene(gametest::ManagersScene(
        R"({ "name": "Other", "components": [ { "type": "PlayerStatManager", "playerStatConfig": "GameTests/Stats" } ] })"));
    EXPECT_EQ(h.Logs().Lines(LogType::Error), (std::vector<std::string>{"Handle me!"}));
    EXPECT_EQ(&PlayerStatManager::Instance()->Owner(), engine::SceneObject::Find("Stats"));
    EXPECT_EQ(GameEvents::OnUpgradePurchased.Count(), 1u);
    // Destroying the unregistered one leaves the registered one subscribed.
    engine::Destroy(*engine::SceneObject::Find("Other"));
    h.Step();
    EXPECT_EQ(GameEvents::OnUpgradePurchased.Count(), 1u);
}

TEST(PlayerStatManager, EmptyTableIsReportedAndKeepsBaseZero) {
    engine::Harness h;
    gametest::AddGameData();
    // Emptied before the load, so the manager never sees a filled range table.
    gametest::AddStatConfig().rangePerLevel.clear();
    h.LoadScene(gametest::ManagersScene());
    h.Step();
    EXPECT_EQ(PlayerStatManager::Instance()->GetTotalStatValue(StatType::ATTACK_RANGE), 0.0f);
    // Comparing the whole list also proves the error is logged just once.
    EXPECT_EQ(
        h.Logs().Lines(LogType::Error),
        (std::vector<std::string>{"PlayerStatManager:UpdateBaseStatValues:empty rangePerLevel"}));
}
