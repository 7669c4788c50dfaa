/*
 * Shows the bow reward panel for a given won level and checks its bar, sprites, bonus texts and
 * reveal. Levels are split into groups, one per bow, and the bar fills within the group of the
 * level just won; finishing a group records bow power and reveals the bow. Showing the panel sets
 * the start values at once, and about a second of steps then lets the tweens reach their ends.
 * That is why tests check once right after SetActive and again after 1.1 s.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "game/core/GameSave.h"
#include "game/ui/BowReward.h"

using namespace Arvelle::core;
using screentest::At;

namespace {

// Three bows of five levels each; bow 0 adds speed 2.5, bow 1 range 1 and
// power 3; the reveal is on. The panel starts inactive, as in the success
// screen, and is shown by the test.
std::string StatPanel(const std::string& needLevel = "[5, 5, 5]",
                      const std::string& sprites = R"(["Tests/On", "Tests/Off", "Tests/On"])",
                      bool active = false) {
    // The background and the fill share one sprite list, so a single expected name serves for both
    // images. The two markers differ in height, 300 against -100, and the first also in scale,
    // which lets a test tell from the bow's transform which marker it went to. The bonus texts
    // start as "old" to show that they are rewritten.
    return R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [
        {"name": "Stats", "rect": true, "active": )" +
           std::string(active ? "true" : "false") + R"(,
         "components": [{"type": "BowReward", "needLevel": )" +
           needLevel + R"(,
             "bowBackImageList": )" +
           sprites + R"(, "bowFillImageList": )" + sprites + R"(,
             "bowBackGroundImage": {"ref": "Back"}, "bowFillImage": {"ref": "Fill"},
             "percantText": {"ref": "Percent"},
             "bowSpeedUpStats": [2.5, 0, 0], "bowRangeUpStats": [0, 1, 0], "bowPowerUpStats": [0, 3, 0],
             "bowSpeedStatsText": {"ref": "Speed"}, "bowRangeStatsText": {"ref": "Range"},
             "bowPowerStatsText": {"ref": "Power"}, "stats": {"ref": "Block"},
             "_spark": {"ref": "Spark"}, "_moveObje": [{"ref": "Bow"}],
             "_endPosStat": [{"ref": "BowShown"}], "_endPos": [{"ref": "BowRest"}],
             "_statClose": true}],
         "children": [
            {"name": "Back", "rect": true, "components": [{"type": "Image"}]},
            {"name": "Fill", "rect": true, "components": [{"type": "Image", "imageType": "Filled"}]},
            {"name": "Percent", "rect": true, "components": [{"type": "RichText"}]},
            {"name": "Speed", "rect": true, "components": [{"type": "RichText", "text": "old"}]},
            {"name": "Range", "rect": true, "components": [{"type": "RichText", "text": "old"}]},
            {"name": "Power", "rect": true, "components": [{"type": "RichText", "text": "old"}]},
            {"name": "Block", "rect": true},
            {"name": "Spark", "rect": true},
            {"name": "Bow", "rect": true},
            {"name": "BowShown", "rect": true, "transform": {"anchoredPosition": [0, 300], "scale": [2, 2, 2]}},
            {"name": "BowRest", "rect": true, "transform": {"anchoredPosition": [0, -100]}}]}]})";
}

std::string Text(const std::string& name) {
    return At("Canvas/Stats/" + name).GetComponent<engine::RichText>()->GetText();
}

}  // namespace

// Covers a level inside a group and one at its end, for the first and the second bow.
TEST(BowReward, BarAdvancesWithinTheWonLevelsGroup) {
    struct Case {
        int level;  // the level just won, counted from 1
        float start, end;
        const char* sprite;
        const char* percent;
        int bowPower;
        const char *speed, *range, *power;
    };
    // Level 3 is the third of five, so the bar runs from 2/5 to 3/5 and the text reads %60. Level
    // 7 is the second of bow 1's group: from 1/5 to 2/5. Level 10 is expected to start at 0.9, not
    // at the 0.8 this rule would give. A bonus of 0 leaves its text empty.
    const Case cases[] = {
        {3, 0.4f, 0.6f, "Tests/On", "%60", 0, "+2.5", "", ""},
        {5, 0.8f, 1.0f, "Tests/On", "%100", 10, "+2.5", "", ""},
        {7, 0.2f, 0.4f, "Tests/Off", "%40", 0, "", "+1", "+3"},
        {10, 0.9f, 1.0f, "Tests/Off", "%100", 30, "", "+1", "+3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The fixture takes the level index from 0, while the table and the panel count from 1.
        screentest::ScreenFixture f(StatPanel(), 0, c.level - 1);
        At("Canvas/Stats").SetActive(true);
        auto* reward = At("Canvas/Stats").GetComponent<BowReward>();
        EXPECT_FLOAT_EQ(reward->_currentLevel, static_cast<float>(c.level));
        EXPECT_FLOAT_EQ(reward->_fillAmountStartValue, c.start);
        EXPECT_FLOAT_EQ(reward->_fillAmountEndValue, c.end);
        auto* fill = At("Canvas/Stats/Fill").GetComponent<engine::Image>();
        // Checked before any step: the fill has to sit at its start value as soon as the panel is
        // shown.
        EXPECT_FLOAT_EQ(fill->fillAmount, c.start);
        EXPECT_EQ(fill->sprite->spriteName, c.sprite);
        EXPECT_EQ(At("Canvas/Stats/Back").GetComponent<engine::Image>()->sprite->spriteName,
                  c.sprite);
        f.h.StepSeconds(1.1);
        EXPECT_FLOAT_EQ(fill->fillAmount, c.end);
        EXPECT_EQ(Text("Percent"), c.percent);
        EXPECT_EQ(Text("Speed"), c.speed);
        EXPECT_EQ(Text("Range"), c.range);
        EXPECT_EQ(Text("Power"), c.power);
        // Written to the record, not saved: the money effect saves next.
        EXPECT_EQ(GameSave::Instance()->GetBowPower(), c.bowPower);
        // Levels 5 and 10 finish a group and raise the flag; 3 and 7 do not, and their recorded
        // power stays 0.
        EXPECT_EQ(reward->_powerUp, c.bowPower != 0);
    }
}

TEST(BowReward, RevealMovesTheBowAndGrowsTheStats) {
    screentest::ScreenFixture f(StatPanel(), 0, 4);
    At("Canvas/Stats").SetActive(true);
    // Level 5 ends its group at once: the reveal starts right away.
    EXPECT_FALSE(At("Canvas/Stats/Spark").IsActiveSelf());
    EXPECT_TRUE(At("Canvas/Stats/Block").IsActiveSelf());
    // The stats block is active from the start of the reveal but scaled to nothing, and grows to
    // full size with the tween.
    EXPECT_FLOAT_EQ(At("Canvas/Stats/Block").GetTransform().LocalScale().x, 0);
    f.h.StepSeconds(1.1);
    EXPECT_FLOAT_EQ(At("Canvas/Stats/Block").GetTransform().LocalScale().x, 1);
    engine::Transform& bow = At("Canvas/Stats/Bow").GetTransform();
    // The bow has taken both the height and the scale of the BowShown marker.
    EXPECT_NEAR(bow.LocalPosition().y, 300, 1e-3);
    EXPECT_NEAR(bow.LocalScale().x, 2, 1e-4);
    // The second StatsOpen after the tween does not reveal again.
    EXPECT_EQ(GameSave::Instance()->GetBowPower(), 10);

    // The reveal hid the spark, so it is switched on again; otherwise the check after SetMove
    // would pass without SetMove doing anything.
    At("Canvas/Stats/Spark").SetActive(true);
    At("Canvas/Stats").GetComponent<BowReward>()->SetMove();
    EXPECT_FALSE(At("Canvas/Stats/Spark").IsActiveSelf());
    EXPECT_FALSE(At("Canvas/Stats/Block").IsActiveSelf());
    f.h.StepSeconds(0.5);
    // The bow now rests at the other marker's height, half a second after SetMove.
    EXPECT_NEAR(bow.LocalPosition().y, -100, 1e-3);
}

// Levels past the walk repeat the previous bounds and sprites and list the
// first bow's bonuses; incomplete authored lists never crash the panel.
TEST(BowReward, LevelsBeyondTheGroupsAndIncompleteListsKeepThePreviousBar) {
    struct Case {
        const char* name;
        std::string needLevel, sprites;
        int level;
    };
    // Level 15 already counts as past the groups here, although 5 + 5 + 5 is 15. Level 7 belongs
    // to bow 1, for which the list of one sprite has no entry. In the last row the first group has
    // no levels, so nothing may depend on dividing by its size.
    const Case cases[] = {
        {"level 15 of (5, 5, 5)", "[5, 5, 5]", R"(["Tests/On", "Tests/Off", "Tests/On"])", 15},
        {"level 16 of (5, 5, 5)", "[5, 5, 5]", R"(["Tests/On", "Tests/Off", "Tests/On"])", 16},
        {"no groups", "[]", R"(["Tests/On"])", 3},
        {"sprites for bow 0 only", "[5, 5, 5]", R"(["Tests/On"])", 7},
        {"a group of zero levels", "[0, 5]", "[]", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::ScreenFixture f(StatPanel(c.needLevel, c.sprites), 0, c.level - 1);
        auto* reward = At("Canvas/Stats").GetComponent<BowReward>();
        // Set while the panel is still inactive, to values that can be recognised later: if
        // showing it finds no group for the level, they must survive.
        reward->_fillAmountStartValue = 0.25f;
        reward->_fillAmountEndValue = 0.5f;
        At("Canvas/Stats").SetActive(true);
        f.h.StepSeconds(1.1);
        EXPECT_EQ(f.h.Logs().Count(engine::LogType::Error), 0u);
        EXPECT_EQ(f.h.Logs().Count(engine::LogType::Exception), 0u);
        // The rows with incomplete lists are checked for errors and exceptions alone; the kept bar
        // is checked where the groups are complete but the level lies past them. The percentage
        // comes from the kept end value, 0.5 as %50, and the fill never receives a sprite.
        if (c.needLevel == "[5, 5, 5]" && c.level >= 15) {
            EXPECT_FLOAT_EQ(reward->_fillAmountStartValue, 0.25f);
            EXPECT_FLOAT_EQ(reward->_fillAmountEndValue, 0.5f);
            EXPECT_EQ(Text("Percent"), "%50");
            EXPECT_EQ(Text("Speed"), "+2.5");
            EXPECT_EQ(At("Canvas/Stats/Fill").GetComponent<engine::Image>()->sprite, nullptr);
        }
    }
}

// A panel that is shown as the screen is built reveals before any layout ran:
// the bow still goes to its marker's authored place.
TEST(BowReward, RevealOnAPanelShownWithTheSceneUsesTheMarkersPlaces) {
    // The panel is active in the scene text itself, so no SetActive call follows. Index 4 is level
    // 5, which ends its group and so triggers the reveal.
    screentest::ScreenFixture f(
        StatPanel("[5, 5, 5]", R"(["Tests/On", "Tests/Off", "Tests/On"])", true), 0, 4);
    f.h.StepSeconds(1.1);
    engine::Transform& bow = At("Canvas/Stats/Bow").GetTransform();
    // The same place and scale as when the panel is shown later, so the reveal does not depend on
    // when the panel appears.
    EXPECT_NEAR(bow.LocalPosition().y, 300, 1e-3);
    EXPECT_NEAR(bow.LocalScale().x, 2, 1e-4);
}
