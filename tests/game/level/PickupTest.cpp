// Power carts grant a shot mode when filled; money pickups pay once, scaled.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/level/MoneyController.h"
#include "game/level/PowerCart.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;
using PowerStat = PowerCart::PowerStat;

// Each arrow adds its damage of 2 towards needCartValue, and the pass grants the mode when the sum
// has reached it. With a need of 5, three arrows give 6 and grant, while two give 4 and don't. The
// cart disappears in both cases.
TEST(PowerCart, GrantsItsShotModeOnlyWhenFilledAndAlwaysShrinksAway) {
    struct Case {
        const char* name;
        PowerStat stat;
        float need;
        int arrows;  // power level 1: damage 2 each
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"triple filled", PowerStat::TripleShot, 5, 3, {"ShotStateChange:TripleShoot"}},
        {"triple short", PowerStat::TripleShot, 5, 2, {}},
        {"double exactly full", PowerStat::DoubleShot, 4, 2, {"ShotStateChange:DoubleShot"}},
        {"power", PowerStat::PowerShot, 2, 1, {"ShotStateChange:PowerShot"}},
        {"needs nothing", PowerStat::DoubleShot, 0, 0, {"ShotStateChange:DoubleShot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f(1);
        engine::SceneObject& o = f.Place("Track/PowerCart", {0, 0, 10});
        auto* cart = o.GetComponent<PowerCart>();
        // Set before the first step, because the sprite checked right after it depends on the kind
        // of cart.
        cart->powerStat = c.stat;
        cart->needCartValue = c.need;
        f.h.Step();
        // Double and triple carts take their sprite; a power cart keeps the template's.
        EXPECT_EQ(cart->cart->sprite.Get(), c.stat == PowerStat::TripleShot ? cart->tripleShot.Get()
                                            : c.stat == PowerStat::DoubleShot
                                                ? cart->multiShot.Get()
                                                : cart->background->sprite.Get());
        for (int i = 0; i < c.arrows; ++i) EXPECT_TRUE(f.Shoot(10, "Track/Arrow", 0, 1));
        // Gives the bar time to settle on its value before it is read.
        f.h.StepSeconds(0.2);
        // The fill is not capped at 1: three arrows on a need of 5 give 6 / 5 = 1.2. A need of 0
        // can't be divided by and counts as full.
        const float want = c.need > 0 ? 2.0f * c.arrows / c.need : 1.0f;
        EXPECT_NEAR(cart->cart->fillAmount, want, 1e-4);

        tracktest::TrackJournal journal;
        engine::Ref<engine::SceneObject> ref(o);
        engine::SceneObject& player = f.Player({0, 0, 10});
        f.MovePlayer(player, {0, 0, 20});
        f.MovePlayer(player, {0, 0, 10});
        EXPECT_EQ(journal.lines, c.events);
        f.h.StepSeconds(0.5);
        EXPECT_FALSE(ref);
    }
}

// The cart needs nothing, so it is full from the start and both contacts would qualify. Its kind
// is left as the template has it, which grants the triple shot.
TEST(PowerCart, TwoPlayerContactsInOneStepGrantOnce) {
    TrackFixture f;
    engine::SceneObject& o = f.Place("Track/PowerCart", {0, 0, 10});
    o.GetComponent<PowerCart>()->needCartValue = 0;
    f.h.Step();
    tracktest::TrackJournal journal;
    engine::SceneObject& a = f.Player({0, 0, 40});
    engine::SceneObject& b = f.Player({0, 0, 40});
    // Both players start out of reach at z = 40 and are moved with no step between, so their
    // contacts arrive together and not one after the other.
    a.GetTransform().SetPosition({0, 0, 10});
    b.GetTransform().SetPosition({0.3f, 0, 10});
    f.h.StepSeconds(0.05);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"ShotStateChange:TripleShoot"});
}

TEST(MoneyController, PaysItsAmountScaledByIncomeOnce) {
    struct Case {
        int currency;
        float extraIncome;
        int paid;
    };
    // The test tables' income at level 0 is 1.
    const Case cases[] = {
        {25, 0.5f, 37}, {25, 0, 25}, {10, 0.99f, 19}, {2000000000, 1, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        TrackFixture f;
        // Has to come before the first step, as the pickup works out its scaled amount there and
        // not when touched.
        PlayerStatManager::Instance()->AddExtraStatValue(StatType::ATTACK_INCOME, c.extraIncome);
        engine::SceneObject& o = f.Place("Track/Money", {0, 0.8f, 10});
        auto* money = o.GetComponent<MoneyController>();
        money->_currency = c.currency;
        // Taken while the sparkle still hangs under the pickup. It must outlive the pickup, and
        // the Ref shows whether it did.
        engine::Ref<engine::SceneObject> sparkle(*money->partical);
        f.h.Step();
        // The scaled amount replaces the original in the same field, before any player is near.
        EXPECT_EQ(money->_currency, c.paid);
        tracktest::TrackJournal journal;
        // Two player colliders touching it in the same step pay once.
        engine::SceneObject& a = f.Player({0, 0, 40});
        engine::SceneObject& b = f.Player({0, 0, 40});
        a.GetTransform().SetPosition({0, 0, 10});
        b.GetTransform().SetPosition({0.2f, 0, 10});
        f.h.StepSeconds(0.05);
        EXPECT_EQ(journal.lines,
                  std::vector<std::string>{"OnCurrencyChanged:" + std::to_string(c.paid)});
        EXPECT_EQ(GameSave::Instance()->GetCurrency(), c.paid);
        // Stops the test here if the sparkle is gone, since the next lines read through the Ref.
        ASSERT_TRUE(sparkle);
        EXPECT_TRUE(sparkle->IsActiveSelf());
        EXPECT_EQ(sparkle->GetParent(), nullptr);
    }
}
