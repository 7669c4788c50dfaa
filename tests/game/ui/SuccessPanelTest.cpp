/*
 * Checks the bonus, the texts and the payout of the success panel against a save built by
 * ScreenFixture. The panel starts inactive and works out its figures inside SetActive(true),
 * without a frame stepped, so the currency mark and the earned money must be in place before that
 * call. MoneyEffect then pays the bonus and stores the next level. Level indices count from 0 in
 * the save and from 1 on the panel.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "engine/base/Random.h"
#include "engine/ui/RichText.h"
#include "game/core/GameSave.h"
#include "game/ui/SuccessPanel.h"

using namespace Arvelle::core;
using screentest::At;

namespace {

const char* kPanel = R"(
    {"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Success", "rect": true, "active": false,
         "components": [{"type": "SuccessPanel", "currentLevel": {"ref": "Level"}, "earned": {"ref": "Earned"}}],
         "children": [
            {"name": "Level", "rect": true, "components": [{"type": "RichText"}]},
            {"name": "Earned", "rect": true, "components": [{"type": "RichText"}]}]}]})";

std::string Text(const std::string& name) {
    return At("Canvas/Success/" + name).GetComponent<engine::RichText>()->GetText();
}

}  // namespace

// Balance 1000 at the first touch and 1300 at success, over many draws: the
// bonus is 10 % to 40 % of the 300 earned, and the panel shows both together.
TEST(SuccessPanel, ShowsTheLevelAndTheEarningsWithABonusOfTenToFortyPercent) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        screentest::ScreenFixture f(kPanel, 1000, 0);
        // Seeded after the scene has loaded and stepped, so the bonus draw depends on the seed and
        // not on earlier draws.
        engine::Random::InitState(seed);
        GameSave& save = *GameSave::Instance();
        // The mark fixes the 1000 from which the earnings are counted: 1300 at success minus 1000
        // gives 300. It has to come before the money is added.
        save.MarkCurrentCurrencyAmount();
        save.AddCurrency(300);
        At("Canvas/Success").SetActive(true);
        auto* panel = At("Canvas/Success").GetComponent<SuccessPanel>();
        // 10 % of 300 is 30 and 40 % is 120; with a bonus of 45, for example, the text below would
        // end in 345.
        EXPECT_GE(panel->_earnLevelEnd, 30);
        EXPECT_LE(panel->_earnLevelEnd, 120);
        EXPECT_EQ(Text("Level"), "LEVEL1");
        EXPECT_EQ(Text("Earned"), "<sprite=0> " + std::to_string(300 + panel->_earnLevelEnd));
    }
}

TEST(SuccessPanel, NoMoneyEarnedDrawsNoBonus) {
    screentest::ScreenFixture f(kPanel, 500, 6);
    // Mark and balance are both 500, so the earnings are 0 and so is any percentage of them. Level
    // index 6 shows as "LEVEL7".
    GameSave::Instance()->MarkCurrentCurrencyAmount();
    At("Canvas/Success").SetActive(true);
    EXPECT_EQ(At("Canvas/Success").GetComponent<SuccessPanel>()->_earnLevelEnd, 0);
    EXPECT_EQ(Text("Earned"), "<sprite=0> 0");
    EXPECT_EQ(Text("Level"), "LEVEL7");
}

// A second call would skip a level and pay the bonus twice.
TEST(SuccessPanel, MoneyEffectStoresTheNextLevelAndPaysTheBonusOnce) {
    screentest::ScreenFixture f(kPanel, 1000, 2);
    GameSave& save = *GameSave::Instance();
    save.MarkCurrentCurrencyAmount();
    save.AddCurrency(300);
    At("Canvas/Success").SetActive(true);
    auto* panel = At("Canvas/Success").GetComponent<SuccessPanel>();
    // Read before the payout, so the expected balance rests on the amount the panel announced.
    int bonus = panel->_earnLevelEnd;
    panel->MoneyEffect();
    // The repeated call must change nothing: the index goes from 2 to 3 and stays there, and the
    // balance is 1300 plus one bonus.
    panel->MoneyEffect();
    EXPECT_EQ(save.GetCurrentLevel(), 3);
    EXPECT_EQ(save.GetCurrency(), 1300 + bonus);
    // The file is read as well, since a change held just in memory would pass the two checks above
    // and be lost on a restart.
    std::string file = engine::ReadTextFile(gametest::SaveFolder() + "/GameData.json");
    EXPECT_NE(file.find("\"currentLevelIndex\": 3"), std::string::npos) << file;
    EXPECT_NE(file.find("\"currency\": " + std::to_string(1300 + bonus)), std::string::npos)
        << file;
}
