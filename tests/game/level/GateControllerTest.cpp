// Gates: arrows raise and lower the value (jumping over 0), the text and
// colour follow, and the player's pass applies a positive value once.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/level/GateController.h"
#include "game/level/LockController.h"
#include "game/level/WoodsPlankController.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;
using GateType = GateController::GateType;

namespace {

// Compares material pointers, so the answer names which of the gate's own three material
// references sits in slot 1 of the renderer, not how the surface looks. A material that is none of
// the three gives "other".
std::string SlotColour(const GateController& g) {
    auto* r = g.gateColor->GetComponent<engine::MeshRenderer>();
    engine::Material* m = r->GetMaterial(1);
    if (m == g.gateColorRed.Get()) return "red";
    if (m == g.gateColorGreen.Get()) return "green";
    if (m == g.gateColorGrey.Get()) return "grey";
    return "other";
}

}  // namespace

// Each case runs in two stages on a fresh track: arrows hit the gate one by one, then a player
// walks through it, out and in again. The gate's fields are set before the first step, so its
// text, colour and money image are checked against the case's values and not the template's.
TEST(GateController, ArrowsAndThePassFollowTheGateKind) {
    struct Case {
        const char* name;
        GateType type;
        float start;
        const char* shots;  // A: player arrow of damage 1, E: enemy arrow
        // The gate's value after each arrow, so there are as many entries as letters in shots, and
        // none when no arrow is shot.
        std::vector<float> values;
        const char* text;
        const char* colour;
        StatType stat;
        // The extra stat expected after the pass. A speed gate adds a thirtieth of its value, so 2
        // gives 2/30, while a power gate adds the value itself, so 3 gives 3. A gate at or below 0
        // adds nothing.
        float extra;
        int currency;
        std::vector<std::string> events;
    };
    // A step that would land on 0 goes on to the other side: -2 rises to -1, then to 1, then to 2,
    // and under enemy arrows 2 falls to 1 and then to -1. Only a start value can be 0. Money keeps
    // its decimal on the sign but pays the whole part, 12 of 12.7.
    const Case cases[] = {
        {"speed climbs over 0",
         GateType::Speed,
         -2,
         "AAA",
         {-1, 1, 2},
         "2",
         "green",
         StatType::ATTACK_SPEED,
         2.0f / 30,
         0,
         {}},
        {"range lowered past 0 applies nothing",
         GateType::Range,
         1,
         "E",
         {-1},
         "-1",
         "red",
         StatType::ATTACK_RANGE,
         0,
         0,
         {}},
        {"money pays the whole part",
         GateType::Money,
         12.7f,
         "",
         {},
         "12.7",
         "green",
         StatType::NONE,
         0,
         12,
         {"OnCurrencyChanged:12"}},
        {"power adds and asks for a recount",
         GateType::Power,
         3,
         "",
         {},
         "3",
         "green",
         StatType::ATTACK_POWER,
         3,
         0,
         {"OnPowerUpRequest"}},
        {"enemy then player arrows",
         GateType::Speed,
         2,
         "EEA",
         {1, -1, 1},
         "1",
         "green",
         StatType::ATTACK_SPEED,
         1.0f / 30,
         0,
         {}},
        {"a start value of 0 applies nothing",
         GateType::Power,
         0,
         "",
         {},
         "0",
         "green",
         StatType::ATTACK_POWER,
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f;
        engine::SceneObject& o = f.Place("Track/Gate", {0, 0, 10});
        engine::SceneObject& n = f.Place("Track/Gate", {4, 0, 10});
        auto* gate = o.GetComponent<GateController>();
        gate->gateType = c.type;
        gate->gateValue = c.start;
        gate->neighborGate = &n;
        f.h.Step();
        std::vector<float> values;
        // Recording after every arrow catches a wrong step in the middle even when the last value
        // comes out right.
        for (const char* s = c.shots; *s; ++s) {
            EXPECT_TRUE(f.Shoot(10, *s == 'A' ? "Track/Arrow" : "Track/EnemyArrow"));
            values.push_back(gate->gateValue);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(gate->gateHealthText->GetText(), c.text);
        EXPECT_EQ(SlotColour(*gate), c.colour);
        EXPECT_EQ(gate->moneyImage->IsActiveSelf(), c.type == GateType::Money);

        // Created after the shooting, so its lines hold only what the pass raises.
        tracktest::TrackJournal journal;
        // The gate is destroyed before the case ends, so the plain reference o can't be used for
        // the last check. The Ref turns false once the object is gone.
        engine::Ref<engine::SceneObject> ref(o);
        engine::SceneObject& player = f.Player({0, 0, 10});
        // A second entry (a bounce) changes nothing.
        f.MovePlayer(player, {0, 0, 20});
        f.MovePlayer(player, {0, 0, 10});
        EXPECT_EQ(journal.lines, c.events);
        // A money gate names no stat and skips this check. The currency check below runs for all
        // cases, so it also proves that speed, range and power gates pay nothing.
        if (c.stat != StatType::NONE) {
            EXPECT_FLOAT_EQ(PlayerStatManager::Instance()->GetExtraStatValue(c.stat), c.extra);
        }
        EXPECT_EQ(GameSave::Instance()->GetCurrency(), c.currency);
        // The neighbour stays but no longer reacts; the gate shrinks away.
        for (auto* col : n.GetComponents<engine::Collider>()) EXPECT_FALSE(col->IsEnabled());
        // Leaves time for the shrinking to finish and the object to be destroyed before the Ref is
        // tested.
        f.h.StepSeconds(0.5);
        EXPECT_FALSE(ref);
    }
}

// The value is rounded to one decimal and a trailing .0 is dropped: 12.75 becomes "12.8" and 10
// stays "10". -0.04 rounds to a negative zero, which must lose its sign, and 1234567 must come out
// in full, without an exponent.
TEST(GateController, ValueTextHasAtMostOneDecimalAndNeverMinusZero) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{10, "10"},       {0.5f, "0.5"},       {-3.5f, "-3.5"}, {2, "2"},
                          {2.5f, "2.5"},    {-1, "-1"},          {-0.04f, "0"},   {0.04f, "0"},
                          {12.75f, "12.8"}, {1234567, "1234567"}};
    for (const Case& c : cases) EXPECT_EQ(GateController::FormatValue(c.value), c.text) << c.value;
}

// A lock hides the planks when both are set, but either one turns the gate grey whatever its
// value. Neither stops the pass: the player still gets the 5.
TEST(GateController, LockedOrPlankedGateIsGreyAndStillAppliesWhenPassed) {
    struct Case {
        const char* name;
        bool lock, plank;
        bool lockShown, woodShown;
    };
    const Case cases[] = {
        {"lock", true, false, true, false},
        {"planks", false, true, false, true},
        {"both: only the lock", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f;
        engine::SceneObject& o = f.Place("Track/Gate", {0, 0, 10});
        auto* gate = o.GetComponent<GateController>();
        gate->gateType = GateType::Money;
        gate->gateValue = 5;
        gate->Islocked = c.lock;
        gate->IsPlank = c.plank;
        // Different numbers for lock and planks, so a mix-up between the two would show when the
        // child controllers are checked below.
        gate->lockedHealth = 6;
        gate->woodCount = 2;
        f.h.Step();
        EXPECT_EQ(SlotColour(*gate), "grey");
        EXPECT_EQ(gate->locked->IsActiveSelf(), c.lockShown);
        EXPECT_EQ(gate->wood->IsActiveSelf(), c.woodShown);
        if (c.lockShown) {
            auto* lock = gate->locked->GetComponent<LockController>();
            // The lock must receive the gate's number both as its current and as its starting
            // health.
            EXPECT_EQ(lock->health, 6);
            EXPECT_EQ(lock->startHealth, 6);
        }
        if (c.woodShown) {
            EXPECT_EQ(gate->wood->GetComponent<WoodsPlankController>()->_woodCount, 2);
        }
        f.Player({0, 0, 10});
        EXPECT_EQ(GameSave::Instance()->GetCurrency(), 5);
    }
}

// The tween runs on a child's transform, not on the gate's own, so ending only the tweens of the
// gate object itself would not be enough.
TEST(GateController, DestroyingTheGateEndsTheTweensOfItsChildren) {
    TrackFixture f;
    engine::SceneObject& o = f.Place("Track/Gate", {0, 0, 10});
    auto* gate = o.GetComponent<GateController>();
    f.h.Step();
    f.Shoot(10);
    engine::Transform& body = gate->gateColor->GetTransform();
    // Ten seconds is far longer than the single step below, so the tween can't end by simply
    // running out.
    engine::Tween::Scale(body, 3.0f, 10);
    // Without a running tween here, the count of 0 at the end would prove nothing.
    ASSERT_TRUE(engine::Tween::IsTweening(body));
    engine::Destroy(o);
    f.h.Step();
    EXPECT_EQ(engine::Tween::ActiveCount(), 0);
}

// The neighbour is destroyed and a step is run before the player arrives, so neighborGate names an
// object that is already gone when the pass wants to switch it off.
TEST(GateController, APassWhoseNeighbourIsAlreadyGoneStillApplies) {
    TrackFixture f;
    engine::SceneObject& o = f.Place("Track/Gate", {0, 0, 10});
    engine::SceneObject& n = f.Place("Track/Gate", {4, 0, 10});
    auto* gate = o.GetComponent<GateController>();
    gate->gateType = GateType::Money;
    gate->gateValue = 7;
    gate->neighborGate = &n;
    f.h.Step();
    engine::Destroy(n);
    f.h.Step();
    f.Player({0, 0, 10});
    EXPECT_EQ(GameSave::Instance()->GetCurrency(), 7);
    // The payment alone is not enough to check, since it could be made before the missing
    // neighbour causes an exception.
    EXPECT_EQ(f.h.Logs().Count(engine::LogType::Exception), 0u);
}
