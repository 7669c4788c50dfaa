/*
 * Runs upgrade buttons and a currency display on a canvas built from JSON, over the save and price
 * lists that ScreenFixture sets up. A click goes through the Button to UpgradeButton.OnClick,
 * which pays from the balance and raises the stat's level; the balance change then refreshes the
 * buttons and the money text without a frame being stepped. A button has to be past its start
 * step, plus one more frame, before its texts can be relied on. Prices depend on the stat's
 * current level, so a buy changes both the label and what is affordable next.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"
#include "game/ui/CurrencyDisplay.h"
#include "game/ui/UpgradeButton.h"

using namespace Arvelle::core;
using screentest::At;

namespace {

// The raw string is broken twice to splice in the object's name and the stat's enum name. The
// "Price" and "Level" references name the children at the bottom, and onClick finds its method by
// name on the same object, so renaming any of these means changing both ends.
std::string ButtonJson(const std::string& name, const std::string& stat) {
    return R"({"name": ")" + name + R"(", "rect": true,
        "components": [
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": {"ref": "."}, "method": "UpgradeButton.OnClick"}]},
            {"type": "UpgradeButton", "upgradeStatType": ")" +
           stat + R"(", "price": {"ref": "Price"},
             "nextLevelValue": {"ref": "Level"}, "background": {"ref": "."},
             "activeSprite": "Tests/On", "disabledSprite": "Tests/Off"}],
        "children": [
            {"name": "Price", "rect": true, "components": [{"type": "RichText"}]},
            {"name": "Level", "rect": true, "components": [{"type": "RichText"}]}]})";
}

// Two buttons for different stats under one canvas let a test see that a buy with one also updates
// the other.
std::string Screen() {
    return R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}], "children": [)" +
           ButtonJson("Speed", "ATTACK_SPEED") + ", " + ButtonJson("Power", "ATTACK_POWER") +
           R"(, {"name": "Money", "rect": true, "components": [{"type": "RichText"},
                   {"type": "CurrencyDisplay", "currencyDisplay": {"ref": "."}}]}]})";
}

// A copy of what a button shows at one moment; later changes to the button do not reach it, so a
// test reads again after each action.
struct View {
    std::string sprite, price, level;
};

// A missing sprite reads as "", so it matches neither test sprite.
View Read(const std::string& button) {
    engine::SceneObject& o = At("Canvas/" + button);
    auto* image = o.GetComponent<engine::Image>();
    return {image->sprite ? image->sprite->spriteName : "",
            At("Canvas/" + button + "/Price").GetComponent<engine::RichText>()->GetText(),
            At("Canvas/" + button + "/Level").GetComponent<engine::RichText>()->GetText()};
}

std::string Money() {
    return At("Canvas/Money").GetComponent<engine::RichText>()->GetText();
}

// Counts power-up requests for as long as it lives. The event holds this object's address, so the
// destructor must unsubscribe; otherwise the next case's buy would call into a dead counter.
struct PowerUps {
    int count = 0;
    PowerUps() { GameEvents::OnPowerUpRequest.Subscribe(this, &PowerUps::On); }
    ~PowerUps() { GameEvents::OnPowerUpRequest.Unsubscribe(this, &PowerUps::On); }
    void On() { ++count; }
};

}  // namespace

TEST(UpgradeButton, ShowsPriceLevelAndAffordabilityAndFollowsTheBalance) {
    // 99 is one short of the first price, 100.
    screentest::ScreenFixture f(Screen(), 99);
    // The button refreshes one frame after its start step.
    f.h.Step();
    View speed = Read("Speed");
    EXPECT_EQ(speed.sprite, "Tests/Off");
    EXPECT_EQ(speed.price, "100");
    EXPECT_EQ(speed.level, "Lvl 1");
    EXPECT_EQ(Money(), "99");

    // A press that cannot be paid changes nothing.
    EXPECT_TRUE(f.h.Click("Canvas/Speed"));
    // The click itself was delivered, hence the true above; the refusal shows in the unchanged
    // balance and level and in the missing punch.
    EXPECT_EQ(GameSave::Instance()->GetCurrency(), 99);
    EXPECT_EQ(Read("Speed").level, "Lvl 1");
    EXPECT_FALSE(engine::Tween::IsTweening(At("Canvas/Speed").GetTransform()));

    // Any balance change re-reads affordability, without a press.
    GameSave::Instance()->AddCurrency(1);
    // 99 + 1 equals the price, so a balance that just matches is enough to buy. Both stats start
    // at 100, so both buttons switch.
    EXPECT_EQ(Read("Speed").sprite, "Tests/On");
    EXPECT_EQ(Read("Power").sprite, "Tests/On");
    EXPECT_EQ(Money(), "100");
}

TEST(UpgradeButton, ABuyPaysRaisesTheLevelPunchesAndRefreshesTheOtherButtons) {
    // The level, price and punch checks are the same for both stats; the power-up request is
    // expected for power alone.
    struct Case {
        const char* button;
        int powerUps;
    };
    const Case cases[] = {{"Speed", 0}, {"Power", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // 150 pays the first 100 and leaves 50, too little for the bought stat's next price of 200
        // and for the other stat's 100, so both buttons must end up disabled.
        screentest::ScreenFixture f(Screen(), 150);
        f.h.Step();
        // Created after the start steps and before the click, so it counts requests made by the
        // buy.
        PowerUps powerUps;
        EXPECT_TRUE(f.h.Click(std::string("Canvas/") + c.button));
        EXPECT_EQ(GameSave::Instance()->GetCurrency(), 50);
        View bought = Read(c.button);
        EXPECT_EQ(bought.level, "Lvl 2");
        EXPECT_EQ(bought.price, "200");
        EXPECT_EQ(bought.sprite, "Tests/Off");
        EXPECT_TRUE(
            engine::Tween::IsTweening(At(std::string("Canvas/") + c.button).GetTransform()));
        EXPECT_EQ(powerUps.count, c.powerUps);
        // The other stat's button can no longer be paid either.
        const char* other = std::string(c.button) == "Speed" ? "Power" : "Speed";
        EXPECT_EQ(Read(other).sprite, "Tests/Off");
        EXPECT_EQ(Read(other).level, "Lvl 1");
        EXPECT_EQ(Money(), "50");
        // The punch ends where it started.
        f.h.StepSeconds(0.4);
        // Read after 0.4 s, by which time the punch is over; the small tolerance allows for
        // rounding in the tween.
        engine::Vector3 scale = At(std::string("Canvas/") + c.button).GetTransform().LocalScale();
        EXPECT_NEAR(scale.x, 1, 1e-4);
        // Stored levels count from 0: index 1 here is the "Lvl 2" on the label.
        EXPECT_EQ(f.data->statLevels[static_cast<size_t>(std::string(c.button) == "Speed"
                                                             ? StatType::ATTACK_SPEED
                                                             : StatType::ATTACK_POWER)],
                  1);
    }
}

// Before its start step a button leaves balance changes alone; the start step
// refreshes it anyway.
TEST(UpgradeButton, IgnoresBalanceChangesBeforeItsStartStep) {
    // Starts with the managers alone, since a button loaded by the fixture would already have had
    // its start step in the fixture's frame.
    screentest::ScreenFixture f("", 500);
    auto& o =
        f.h.Instantiate(R"({"name": "Canvas", "rect": true, "components": [{"type": "Canvas"}],
                                   "children": [)" +
                        ButtonJson("Speed", "ATTACK_SPEED") + "]}");
    (void)o;
    // The change is announced while the button exists but has not started, and its price text
    // stays empty.
    GameSave::Instance()->AddCurrency(1);
    EXPECT_EQ(Read("Speed").price, "");
    // One frame for the start step and one for the refresh that follows it.
    f.h.Step(2);
    EXPECT_EQ(Read("Speed").price, "100");
    EXPECT_EQ(Read("Speed").sprite, "Tests/On");
}

TEST(CurrencyDisplay, ShowsTheSavedBalanceAfterEveryAddAndSpend) {
    screentest::ScreenFixture f(Screen(), 40);
    EXPECT_EQ(Money(), "40");
    // 40 + 300 = 340, then 340 - 90 = 250; the text is read straight after each call, with no
    // frame in between.
    GameSave::Instance()->AddCurrency(300);
    EXPECT_EQ(Money(), "340");
    GameSave::Instance()->SpendCurrency(90);
    EXPECT_EQ(Money(), "250");
    // The displayed value is the save's, whatever the event carried.
    f.data->currency = 7;
    // The field was written past the save's own methods, so the display learns of it through this
    // event. Showing 7 and not 12345 proves it reads the balance itself.
    GameEvents::OnCurrencyChanged.Invoke(12345);
    EXPECT_EQ(Money(), "7");
}
