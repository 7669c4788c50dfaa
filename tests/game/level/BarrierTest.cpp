// Locks, plank stacks and glass walls soak up arrows before they give way.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/PlayerStatManager.h"
#include "game/level/GateController.h"
#include "game/level/GlassWall.h"
#include "game/level/LockController.h"
#include "game/level/WoodsPlankController.h"
#include "game/player/ArrowItemController.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;

namespace {

using Part = std::vector<engine::Ref<engine::SceneObject>>;

// Lists the numbers of the shell groups that have come off, in ascending order: "13" means groups
// 1 and 3 are gone while 2 and 4 still hold.
std::string ReleasedParts(const LockController& lock) {
    std::string s;
    const Part* parts[] = {&lock.part1, &lock.part2, &lock.part3, &lock.part4};
    for (int i = 0; i < 4; ++i)
        if (LockController::Released(*parts[i])) s += std::to_string(i + 1);
    return s;
}

// Compares by address, so the renderer must hold the very material asset the gate refers to, in
// its second slot. An equal-looking copy would not match.
bool GateIs(const GateController& g, const engine::Ref<engine::Material>& m) {
    return g.gateColor->GetComponent<engine::MeshRenderer>()->GetMaterial(1) == m.Get();
}

}  // namespace

TEST(LockController, DropsTheShellGroupOfTheBandTheHealthLandsIn) {
    struct Case {
        const char* name;
        int power;  // saved power level: damage 1 + level / 2 ... from the test table
        // Becomes the gate's lockedHealth, from which the lock counts down.
        int health;
        // Health after each arrow, not cut off at zero. The number of entries sets how many arrows
        // are shot, and the last one decides which ending is checked.
        std::vector<int> healths;
        // Groups gone after each arrow. A hit drops only the group of the band it lands in, so a
        // band that is jumped over keeps its own: 8 - 3 = 5 drops group 1, 5 - 3 = 2 passes over
        // group 2 and drops 3, and -1 drops 4. That gives "1", "13", "134".
        std::vector<std::string> released;
    };
    // Damage by power level in the test tables: level 1 = 2, level 2 = 3, level 6 = 7.
    const Case cases[] = {
        {"damage 3 on 8", 2, 8, {5, 2, -1}, {"1", "13", "134"}},
        {"damage 2 on 8", 1, 8, {6, 4, 2, 0}, {"1", "12", "123", "1234"}},
        {"one heavy hit to a quarter", 6, 8, {1}, {"3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f(c.power);
        engine::SceneObject& o = f.Place("Track/Gate", {0, 0, 10});
        auto* gate = o.GetComponent<GateController>();
        // Set after placing but before the first step, so the gate and its lock start out with
        // these values. With 8 health and damage 3 the lock reads 5 after one arrow.
        gate->Islocked = true;
        gate->lockedHealth = c.health;
        gate->gateValue = -1;
        f.h.Step();
        auto* lock = gate->locked->GetComponent<LockController>();
        // The lock destroys itself later. This reference then tests false, whereas the plain
        // pointer beside it must no longer be used.
        engine::Ref<engine::SceneObject> lockObj(lock->Owner());
        std::vector<int> healths;
        std::vector<std::string> released;
        for (size_t i = 0; i < c.healths.size(); ++i) {
            EXPECT_TRUE(f.Shoot(10));
            // Reading the lock after its last hit works because a broken lock stays in the scene
            // for about a second.
            healths.push_back(lock->health);
            released.push_back(ReleasedParts(*lock));
            // The hit clears the gate's flag at once; the colour waits.
            EXPECT_FALSE(gate->Islocked);
        }
        EXPECT_EQ(healths, c.healths);
        EXPECT_EQ(released, c.released);
        // The gate behind took none of them.
        EXPECT_FLOAT_EQ(gate->gateValue, -1);
        // A broken lock gives the gate its own colour back, red here because its value is -1, and
        // hides the health label at once. The lock object itself goes only after the wait.
        if (c.healths.back() <= 0) {
            EXPECT_TRUE(GateIs(*gate, gate->gateColorRed));
            EXPECT_FALSE(lock->healthValue->Owner().IsActiveSelf());
            f.h.StepSeconds(1.1);
            EXPECT_FALSE(lockObj);
            // Later arrows reach the gate.
            EXPECT_TRUE(f.Shoot(10));
            // The gate now takes the damage that the lock used to absorb: at power level 2 that is
            // 3 - 1 = 2, at level 1 it is 2 - 1 = 1.
            EXPECT_FLOAT_EQ(gate->gateValue, PlayerStatManager::Instance()->GetDamage(c.power) - 1);
        } else {
            // One hit of 7 leaves 1 health, so the lock still holds: the gate stays grey and the
            // label shows what is left.
            EXPECT_TRUE(GateIs(*gate, gate->gateColorGrey));
            EXPECT_EQ(lock->healthValue->GetText(), std::to_string(c.healths.back()));
        }
    }
}

TEST(LockController, ArrowsBelowOneDamageDoNoHarm) {
    TrackFixture f;
    // A soldier arrow of level 0 deals 0.5.
    engine::SceneObject& o = f.Place("Track/Gate", {0, 0, 10});
    auto* gate = o.GetComponent<GateController>();
    gate->Islocked = true;
    gate->lockedHealth = 3;
    f.h.Step();
    EXPECT_TRUE(f.Shoot(10, "Track/SoldierArrow"));
    // Lock health is a whole number, and half a point of damage takes nothing from it.
    EXPECT_EQ(gate->locked->GetComponent<LockController>()->health, 3);
}

TEST(WoodsPlankController, EachArrowBreaksTheNextShownPlankUntilTheGateOpens) {
    struct Case {
        const char* name;
        int count;
        // With fewer planks asked for than held, the last ones are shown: 2 of 3 shows indexes 1
        // and 2. Asking for 5 shows all three.
        std::vector<int> shown;  // plank indexes shown after SetCount
        // One arrow is shot per entry. The trailing -1 is an extra arrow after the planks have run
        // out; the third case has none, so it checks that the last plank alone opens the gate.
        std::vector<int> order;  // plank broken by each arrow, -1 for none
    };
    const Case cases[] = {
        {"three of three", 3, {0, 1, 2}, {0, 1, 2, -1}},
        {"two of three: the shown ones break", 2, {1, 2}, {1, 2, -1}},
        {"more asked than held", 5, {0, 1, 2}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f;
        engine::SceneObject& o = f.Place("Track/Gate", {0, 0, 10});
        auto* gate = o.GetComponent<GateController>();
        gate->IsPlank = true;
        gate->woodCount = c.count;
        gate->gateValue = 4;
        // Hidden by hand, so that finding it active at the end shows that the gate switched it on.
        gate->gateHealthText->Owner().SetActive(false);
        f.h.Step();
        auto* planks = gate->wood->GetComponent<WoodsPlankController>();
        std::vector<int> shown;
        for (size_t i = 0; i < planks->planklist.size(); ++i)
            if (planks->planklist[i]->IsActiveSelf()) shown.push_back(static_cast<int>(i));
        EXPECT_EQ(shown, c.shown);
        // A copy, so the indexes keep their meaning whatever happens to the controller's own list
        // as planks break.
        std::vector<engine::Ref<engine::SceneObject>> list = planks->planklist;
        std::vector<int> order;
        for (size_t i = 0; i < c.order.size(); ++i) {
            // Asked before the shot, to check that the plank it names is the one the arrow then
            // breaks.
            engine::SceneObject* target = planks->GetPlank();
            std::vector<bool> before;
            // A plank counts as whole while it hangs on a parent. Destroyed ones read as false and
            // are skipped.
            for (auto& p : list) before.push_back(p && p->GetParent() != nullptr);
            EXPECT_TRUE(f.Shoot(10, "Track/Arrow", 0, 1.5f));
            int broken = -1;
            // A plank has just broken if it had a parent before the shot and has none now, yet
            // still exists. Breaking only unhooks it; it is destroyed later.
            for (size_t k = 0; k < list.size(); ++k)
                if (before[k] && list[k] && list[k]->GetParent() == nullptr)
                    broken = static_cast<int>(k);
            order.push_back(broken);
            if (broken >= 0) {
                EXPECT_EQ(target, list[static_cast<size_t>(broken)].Get());
            }
        }
        EXPECT_EQ(order, c.order);
        EXPECT_FALSE(gate->wood->IsActiveSelf());
        EXPECT_FALSE(gate->IsPlank);
        EXPECT_TRUE(gate->gateHealthText->Owner().IsActiveSelf());
        // The gate value is 4, and a positive gate turns green once it is open.
        EXPECT_TRUE(GateIs(*gate, gate->gateColorGreen));
        // Broken planks drop their parts and are gone 2 s later.
        f.h.StepSeconds(2.1);
        for (int k : order) {
            if (k >= 0) {
                EXPECT_FALSE(list[static_cast<size_t>(k)]);
            }
        }
    }
}

TEST(GlassWall, PiecesFallInStepsAndTheHiddenArrowsJumpOutOnce) {
    // Start health 100, four pieces, arrows of damage 10 (power level 9).
    TrackFixture f(9);
    engine::SceneObject& o = f.Place("Track/GlassWall", {0, 0, 10});
    auto* wall = o.GetComponent<GlassWall>();
    wall->health = 100;
    wall->arrowCount = 9;  // more than its five places
    f.h.Step();
    // Asserted, not just expected: nine arrows were asked for, but the wall has five places and
    // the loops below rely on that.
    ASSERT_EQ(wall->arrowList.size(), 5u);
    // Names the pieces that have come loose. A piece hangs while its body is kinematic and falls
    // once physics moves it.
    auto fallen = [&] {
        std::string s;
        for (size_t i = 0; i < wall->glassPieces.size(); ++i)
            if (!wall->glassPieces[i]->GetComponent<engine::Rigidbody>()->isKinematic)
                s += std::to_string(i);
        return s;
    };
    struct Step {
        float health;
        const char* fallen;
    };
    // The first hit drops piece 0, and the others follow at three quarters, half and one quarter
    // of the start health. 50 is exactly half and already drops piece 2, while 30 is still above
    // 25 and drops nothing new.
    const Step steps[] = {{90, "0"},   {80, "0"},   {70, "01"},   {60, "01"},  {50, "012"},
                          {40, "012"}, {30, "012"}, {20, "0123"}, {10, "0123"}};
    for (const Step& s : steps) {
        EXPECT_TRUE(f.Shoot(10));
        EXPECT_FLOAT_EQ(wall->health, s.health);
        EXPECT_EQ(fallen(), s.fallen) << "at " << s.health;
    }
    EXPECT_TRUE(wall->healthCanvas->IsActiveSelf());
    EXPECT_TRUE(wall->breakGlass->IsActiveSelf());
    EXPECT_FALSE(wall->normalGlass->IsActiveSelf());
    // The tenth arrow takes the last 10 health. The wall is switched off, not destroyed, so its
    // arrow list can still be read below.
    EXPECT_TRUE(f.Shoot(10));
    EXPECT_FALSE(o.IsActiveSelf());
    for (auto& a : wall->arrowList) {
        ASSERT_TRUE(a);
        EXPECT_EQ(a->GetParent(), nullptr);
        // Each item carries one arrow, so the wall hands out five in all, not the nine that were
        // set.
        EXPECT_EQ(a->GetComponent<ArrowItemController>()->arrowCount, 1);
    }
    // Gone from the wall, the items fall, then hop into the side lane.
    f.h.StepSeconds(2.2);
    for (auto& a : wall->arrowList) {
        EXPECT_NEAR(a->GetTransform().Position().x, ArrowItemController::kLaneX, 0.01);
        EXPECT_TRUE(a->GetComponent<ArrowItemController>()->_goForward);
    }
}

TEST(LockController, ALockWithoutShellPiecesStillBreaksAndFreesItsGate) {
    TrackFixture f(9);
    engine::SceneObject& o = f.Place("Track/Gate", {0, 0, 10});
    auto* gate = o.GetComponent<GateController>();
    gate->Islocked = true;
    gate->lockedHealth = 4;
    gate->gateValue = 2;
    auto* lock = gate->locked->GetComponent<LockController>();
    // Emptied before the first step, so the lock never has a shell group to drop, whatever band
    // its health lands in.
    lock->part1.clear();
    lock->part2.clear();
    lock->part3.clear();
    lock->part4.clear();
    f.h.Step();
    EXPECT_TRUE(f.Shoot(10));
    // 4 - 10 = -6: health is not held at zero, and a lock far below it breaks like one that lands
    // on it.
    EXPECT_EQ(lock->health, -6);
    EXPECT_TRUE(GateIs(*gate, gate->gateColorGreen));
    // Checks the log as well, since an exception there could otherwise pass unnoticed behind the
    // right colour.
    EXPECT_EQ(f.h.Logs().Count(engine::LogType::Exception), 0u);
}
