/*
 * Shoots at single enemies in small scenes and checks what a hit does to health, armour, money,
 * effects and dropped parts, for standing enemies and for runners. A scene is put together from
 * JSON text, a shot places an arrow inside the target and steps the simulation, and the result is
 * read from the objects, the game data or journals of events. Time matters throughout: hits too
 * close together do not count, and the steps taken by each shot add to the waits between them.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "game/level/EnemyController.h"
#include "game/player/ArrowItemController.h"
#include "game/ui/EarnMoneyAnimationPanel.h"

using namespace Arvelle::core;
using namespace enemytest;
using runnertest::Raise;
using runnertest::RunnerFixture;
using runnertest::RunnerJournal;

namespace {

// One JSON object without a trailing comma; EnemyScene adds the comma that joins it to the
// enemies.
const char* kPlayer =
    R"({ "name": "Player", "tag": "Player", "transform": { "position": [1, 0, 0] } })";

// Loads a player together with the given enemies. The income level and the assets are put in place
// before Load, so the scene starts with the right income and finds the templates it names by path.
struct EnemyScene {
    RunnerFixture f;
    explicit EnemyScene(const std::string& enemies, int incomeLevel = 0) {
        f.data->statLevels[static_cast<size_t>(StatType::ATTACK_INCOME)] = incomeLevel;
        WriteEnemyAssets(f.h);
        f.Load(std::string(kPlayer) + ", " + enemies);
    }
};

// Gives null both when there is no such object and when it has no EnemyController. Callers that
// use the result directly rely on the enemy still being there.
EnemyController* Enemy(const std::string& name) {
    engine::SceneObject* o = engine::SceneObject::Find(name);
    return o ? o->GetComponent<EnemyController>() : nullptr;
}

// Splits "E/Armor1" at the first slash: "E" is found in the scene and the rest is a path below it.
// The object has to exist, and only its own switch is read, so a hidden parent does not matter.
bool Active(const std::string& path) {
    const auto slash = path.find('/');
    engine::SceneObject* root = engine::SceneObject::Find(path.substr(0, slash));
    return root->GetTransform().Find(path.substr(slash + 1))->Owner().IsActiveSelf();
}

// Journals the money labels the enemies ask for.
struct MoneyLabels {
    std::vector<int32_t> amounts;
    // Subscribed by address for its whole lifetime and removed in the destructor, so it must stay
    // where it was built.
    MoneyLabels() { EarnMoneyAnimationPanel::OnEarnMoneyEvent.Subscribe(this, &MoneyLabels::On); }
    ~MoneyLabels() {
        EarnMoneyAnimationPanel::OnEarnMoneyEvent.Unsubscribe(this, &MoneyLabels::On);
    }
    void On(engine::Vector3, int32_t amount) { amounts.push_back(amount); }
};

}  // namespace

TEST(EnemyController, PaysItsMoneyTimesTheIncomeTruncatedOnDeath) {
    struct Case {
        int incomeLevel;  // income 1 and 1.25
        int paid;
    };
    // The enemy carries 10. At income 1.25 that makes 12.5, and the fraction is dropped, so 12 is
    // paid.
    for (const Case& c : {Case{0, 10}, Case{1, 12}}) {
        SCOPED_TRACE(c.paid);
        EnemyScene s(StandingEnemy("E"), c.incomeLevel);
        MoneyLabels labels;
        // Damage equal to the full health of 100 kills with a single arrow, well clear of the hit
        // cooldown.
        Shoot(s.f.h, "E", 100);
        EXPECT_EQ(s.f.data->currency, c.paid);
        // The label shows the amount actually paid, income included, and appears once.
        EXPECT_EQ(labels.amounts, (std::vector<int32_t>{c.paid}));
    }
}

TEST(EnemyController, HitCooldownLetsArrowsPassForAFifthOfASecond) {
    EnemyScene s(StandingEnemy("E"));
    // Kept as references, because whether an arrow still exists tells whether the enemy took it.
    engine::Ref<engine::SceneObject> first = Shoot(s.f.h, "E", 10);
    s.f.h.StepSeconds(0.07);
    engine::Ref<engine::SceneObject> second = Shoot(s.f.h, "E", 10);
    s.f.h.Step();
    EXPECT_FALSE(first);  // taken and destroyed
    EXPECT_TRUE(second);  // passed untouched
    EXPECT_FLOAT_EQ(Enemy("E")->health, 90);
    // 0.07 and 0.12 make only 0.19 s; the steps run by the shots themselves carry the time past
    // the 0.2 s cooldown.
    s.f.h.StepSeconds(0.12);
    engine::Ref<engine::SceneObject> third = Shoot(s.f.h, "E", 10);
    s.f.h.Step();
    EXPECT_FALSE(third);
    // Three arrows of 10 were shot but only two counted, so 100 falls to 80. The ignored arrow did
    // not restart the cooldown.
    EXPECT_FLOAT_EQ(Enemy("E")->health, 80);
    // Every accepted hit leaves a spark where the arrow was.
    EXPECT_EQ(engine::SceneObject::FindObjectsWithTag("Effect").size(), 2u);
}

TEST(EnemyController, ArmourBreaksOnePiecePerHitFirstPieceFirst) {
    struct Case {
        const char* name;
        std::vector<float> damages;
        std::vector<std::pair<bool, bool>> brokenAfter;  // piece 1, piece 2
    };
    // A hit breaks at most one piece. At 65 health only piece 2 is due, and piece 1 follows at 35.
    // A single hit down to 30 makes both due: piece 1 goes first and piece 2 waits for the next
    // hit, here at 25. Light hits to 80 and 75 break neither.
    const Case cases[] = {
        {"to 65 then 35", {35, 30}, {{false, true}, {true, true}}},
        {"100 to 30 at once", {70, 5}, {{true, false}, {true, true}}},
        {"light hits", {20, 5}, {{false, false}, {false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyScene s(StandingEnemy("E"));
        for (size_t i = 0; i < c.damages.size(); ++i) {
            Shoot(s.f.h, "E", c.damages[i]);
            // Longer than the hit cooldown, so the next arrow is not ignored.
            s.f.h.StepSeconds(0.25);
            EXPECT_EQ(!Active("E/Armor1"), c.brokenAfter[i].first) << i;
            EXPECT_EQ(!Active("E/Armor2"), c.brokenAfter[i].second) << i;
        }
    }
    // A broken piece falls off as a loose root object.
    EnemyScene s(StandingEnemy("E"));
    // Leaves 65 health, which breaks piece 2 and no other, as in the first case above.
    Shoot(s.f.h, "E", 35);
    engine::SceneObject* loose = engine::SceneObject::Find("Armor2Loose");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetTransform().GetParent(), nullptr);
    EXPECT_TRUE(loose->IsActiveSelf());
    const engine::Vector3 start = loose->GetTransform().Position();
    s.f.h.StepSeconds(0.2);
    // Blown away from below and falling: it no longer stands where it broke off.
    EXPECT_GT(glm::length(loose->GetTransform().Position() - start), 0.05f);
}

TEST(EnemyController, DeathHidesTheBarDropsTheQuiverIgnoresArrowsAndGoesAfterTwoSeconds) {
    EnemyScene s(StandingEnemy("E"));
    Shoot(s.f.h, "E", 40);
    EXPECT_TRUE(Active("E/Canvas"));  // shown from the first hit
    // The wait outlasts the hit cooldown for the next arrow, and afterwards the bar reads 60 / 100
    // = 0.6.
    s.f.h.StepSeconds(0.3);
    EXPECT_NEAR(engine::SceneObject::Find("E")
                    ->GetTransform()
                    .Find("Canvas/Bar")
                    ->Owner()
                    .GetComponent<engine::Image>()
                    ->fillAmount,
                0.6f, 1e-3f);

    // Takes exactly the 60 health that is left; reaching zero is enough to die.
    Shoot(s.f.h, "E", 60);
    EXPECT_TRUE(Enemy("E")->IsDead());
    EXPECT_FALSE(Active("E/Canvas"));
    EXPECT_TRUE(engine::SceneObject::Find("E")->GetComponent<engine::Animator>()->GetBool("Die"));
    engine::SceneObject* quiver = engine::SceneObject::Find("Quiver");
    ASSERT_NE(quiver, nullptr);
    EXPECT_EQ(quiver->GetTransform().GetParent(), nullptr);
    // The count comes from quiverArrowCount in the enemy's JSON and not from the quiver object,
    // which sets none.
    EXPECT_EQ(quiver->GetComponent<ArrowItemController>()->arrowCount, 4);
    // The quiver's body starts out kinematic, so this shows that death hands it over to physics.
    EXPECT_FALSE(quiver->GetComponent<engine::Rigidbody>()->isKinematic);

    s.f.h.StepSeconds(0.3);
    // The cooldown is over by now, so if this arrow survives, it is because the enemy is dead.
    engine::Ref<engine::SceneObject> late = Shoot(s.f.h, "E", 10);
    s.f.h.Step();
    EXPECT_TRUE(late);       // ignored after death
    s.f.h.StepSeconds(1.5);  // 1.85 s after the death
    EXPECT_NE(engine::SceneObject::Find("E"), nullptr);
    s.f.h.StepSeconds(0.2);
    EXPECT_EQ(engine::SceneObject::Find("E"), nullptr);
    EXPECT_NE(engine::SceneObject::Find("Quiver"), nullptr);  // the dropped quiver stays
    // The reward was paid once, and the late arrow added nothing to it.
    EXPECT_EQ(s.f.data->currency, 10);
}

TEST(EnemyController, MissingPartsAndZeroStartHealthAreHarmless) {
    // No armour pieces, quiver, canvas or label; start health 0 shows an
    // empty bar instead of dividing by zero.
    EnemyScene s(R"({ "name": "Bare", "tag": "Enemy", "transform": { "position": [0, 0, 10] },
        "components": [ { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 1] },
                        { "type": "EnemyController", "health": 0, "currency": 3, "_IsArmor": true,
                          "healthCanvas": { "ref": "Canvas" }, "healthBar": { "ref": "Canvas/Bar" } } ],
        "children": [ { "name": "Canvas", "rect": true, "active": false,
                        "children": [ { "name": "Bar", "rect": true,
                                        "components": [ { "type": "Image", "imageType": "Filled" } ] } ] } ] })");
    EXPECT_FLOAT_EQ(Enemy("Bare")->HealthRatio(), 0);
    // An enemy with zero start health still takes its hit, dies from it and pays its 3.
    Shoot(s.f.h, "Bare", 1);
    EXPECT_TRUE(Enemy("Bare")->IsDead());
    EXPECT_EQ(s.f.data->currency, 3);
    EXPECT_EQ(
        s.f.h.Logs().Count(engine::LogType::Error) + s.f.h.Logs().Count(engine::LogType::Exception),
        0u);
}

TEST(EnemyController, RunnerIgnoresArrowsAndShowsItsHookHealth) {
    struct Case {
        int hookHealth;
        const char* text;
        bool available;
    };
    // Only a positive hook health is shown and makes the runner available. Both 0 and -1 give an
    // empty label, not a number.
    for (const Case& c : {Case{3, "3", true}, Case{0, "", false}, Case{-1, "", false}}) {
        SCOPED_TRACE(c.hookHealth);
        EnemyScene s(RunnerEnemy("R", c.hookHealth, 4));
        EXPECT_EQ(engine::SceneObject::Find("R")
                      ->GetTransform()
                      .Find("Label")
                      ->Owner()
                      .GetComponent<engine::RichText>()
                      ->GetText(),
                  c.text);
        EXPECT_EQ(Enemy("R")->GetAvailable(), c.available);
        engine::Ref<engine::SceneObject> arrow = Shoot(s.f.h, "R", 50);
        // The arrow still exists after the shot, so it passed through, even with a damage of 50.
        EXPECT_TRUE(arrow);
        // The body is stiff while the runner stands: the limbs are kinematic
        // and only its own trigger is on.
        auto* limb = engine::SceneObject::Find("R")->GetTransform().Find("Limb");
        // The limb is written as non-kinematic in the JSON, so finding it kinematic shows that the
        // controller has switched it.
        EXPECT_TRUE(limb->Owner().GetComponent<engine::Rigidbody>()->isKinematic);
    }
}

TEST(EnemyController, EnemyEnteringTheSimulationEndEndsTheSimulation) {
    EnemyScene s(RunnerEnemy("R", 2, 3) + R"(, { "name": "End", "tag": "SimulationEnd",
        "transform": { "position": [0, 1, 14] },
        "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [6, 4, 1] } ] })");
    // Created after the scene has loaded, so events from start-up are not in the list compared
    // below.
    RunnerJournal journal;
    // Puts the runner straight into the trigger; the steps that follow let the physics notice the
    // overlap.
    engine::SceneObject::Find("R")->GetTransform().SetPosition({0, 0, 14});
    s.f.h.Step(3);
    // The order counts: the end of the simulation is announced first, and only then does the state
    // go back to Run.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"OnSimulationEnd", "GameStateChange:Run"}));
    // A runner vanishes in a puff a second after the simulation ends.
    s.f.h.StepSeconds(1.1);
    EXPECT_EQ(engine::SceneObject::Find("R"), nullptr);
    // No arrow was shot here, so the single effect can only be the puff.
    EXPECT_EQ(engine::SceneObject::FindObjectsWithTag("Effect").size(), 1u);
}
