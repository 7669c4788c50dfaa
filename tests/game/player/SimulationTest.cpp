/*
 * Plays the simulation part of a level: the bow shoots hooks at a line of enemies, each enemy is
 * pulled once it has taken its fill, and it then becomes a soldier in the formation. Some tests
 * run the whole chain from the phase change on, while others call the enemy or set its hook health
 * directly to look at one link. Results are read from the event journal, the record's currency,
 * the scene tree and the log counts. Most waits are tuned to the durations of flights, pulls and
 * tweens, so changing one of those means revisiting the steps here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../level/EnemyFixture.h"
#include "BowFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/rope/Rope.h"
#include "game/level/EnemyController.h"
#include "game/player/HookController.h"
#include "game/player/HookParent.h"
#include "game/player/RopeRandomColor.h"
#include "game/player/SimulationLineController.h"

using namespace Arvelle::core;
using namespace runnertest;

namespace {

// The player with its bow, run, formation of three slots and sensor, and a
// simulation line 15 units ahead whose rows stand one behind the other.
std::string Section(const std::vector<int>& hookHealths) {
    // Row i stands 3 * i units behind the line's origin, so with the line at z 15 three rows start
    // at 15, 18 and 21. Enemy i is named R plus its number and is referred to by its path through
    // the row, which means the names here and in the references must change together.
    std::string rows, rowRefs, enemies, enemyRefs;
    for (size_t i = 0; i < hookHealths.size(); ++i) {
        const std::string n = std::to_string(i);
        if (i) rows += ", ", rowRefs += ", ", enemyRefs += ", ";
        rows += R"({ "name": "Row)" + n + R"(", "transform": { "position": [0, 0, )" +
                std::to_string(3 * i) + R"(] }, "children": [ )" +
                enemytest::RunnerEnemy("R" + n, hookHealths[i], hookHealths[i] + 1, 0) + " ] }";
        rowRefs += R"({ "ref": "Row)" + n + R"(" })";
        enemyRefs += R"({ "ref": "Row)" + n + "/R" + n + R"(" })";
    }
    return BowPlayer("", R"(, { "type": "CharacterMove", "speed": 10 },
                           { "type": "CharacterAnimation", "_character": true,
                             "soldier1": "Tests/Soldier", "followList": { "ref": "/Formation" } })") +
           R"(, { "name": "Formation", "transform": { "position": [0, 0, -3] },
                  "components": [ { "type": "CharacterFollow",
                                    "followList": [ { "ref": "S0" }, { "ref": "S1" }, { "ref": "S2" } ] } ],
                  "children": [ { "name": "S0" }, { "name": "S1" }, { "name": "S2" } ] },
                { "name": "Line", "transform": { "position": [0, 0, 15] },
                  "components": [ { "type": "SimulationLineController", "rows": [ )" +
           rowRefs + R"( ], "enemies": [ )" + enemyRefs + R"( ] } ],
                  "children": [ )" +
           rows + " ] }";
}

// Starts with the managers alone, because the harness must exist before assets can be written. The
// second Load then brings in the section, whose objects refer to those assets by path.
struct SimulationRun {
    RunnerFixture f;
    explicit SimulationRun(const std::vector<int>& hookHealths) {
        WriteBowAssets(f.h);
        enemytest::WriteEnemyAssets(f.h);
        f.h.WriteResource("Tests/Soldier.json", R"({ "name": "Soldier", "tag": "Soldier" })");
        f.Load(Section(hookHealths));
    }
};

// Looks the line up anew on each call and dereferences it unchecked, so it needs a loaded section.
SimulationLineController& Line() {
    return *engine::SceneObject::Find("Line")->GetComponent<SimulationLineController>();
}

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

TEST(Simulation, HookArrowsPullEveryEnemyOfTheLineAndTurnThemIntoSoldiers) {
    SimulationRun s({1, 2, 1});
    RunnerJournal journal;
    Bow().StartDelay();
    // Four arrows match the hook healths 1 + 2 + 1 exactly: each arrow is needed and none is left
    // over.
    GameEvents::CollectArrowRequest.Invoke(4);
    Raise(GameState::Run);
    s.f.h.Step();
    Raise(GameState::SimulationRun);
    EXPECT_EQ(Bow().SimulationCount(), 4);
    EXPECT_EQ(Bow().CurrentArrowType(), BowController::ArrowType::Hook);

    // Four arrows at 4 / 6 shots a second: a pass every 1.5 s.
    s.f.h.StepSeconds(0.5);
    // At speed 10 the player covers about 5 units in the half second; asking for more than 4
    // leaves room for the frames around the phase change.
    const float lineZ = engine::SceneObject::Find("Line")->GetTransform().Position().z;
    EXPECT_GT(lineZ, 15 + 4);  // the line runs with the player
    // A pass that finds no enemy able to take a hook waits a whole period.
    s.f.h.StepSeconds(11.5);

    // One soldier per enemy, not per hook: the middle enemy takes two hooks and still counts once.
    // The currency below follows the same count, 3 enemies at 10 each.
    EXPECT_EQ(Count(journal.lines, "AddNewSoldier:1"), 3u);
    EXPECT_EQ(Bow().ArrowCount(), 0);
    EXPECT_EQ(Bow().hookList.size(), 4u);
    EXPECT_EQ(s.f.data->currency, 30);
    // Every soldier took a slot of the formation.
    int seated = 0;
    for (const char* slot : {"S0", "S1", "S2"})
        seated += engine::SceneObject::Find("Formation")->GetTransform().Find(slot)->ChildCount();
    EXPECT_EQ(seated, 3);
    // 1.4 s after the last hook the simulation ends.
    const auto fast =
        std::find(journal.lines.begin(), journal.lines.end(), "GameStateChange:SimulationFast");
    // The iterator is dereferenced next, so a missing entry has to stop the test here.
    ASSERT_NE(fast, journal.lines.end());
    EXPECT_EQ(*(fast + 1), "OnSimulationEnd");
    EXPECT_EQ(Count(journal.lines, "GetArrowCountRequest:0"), 1u);
    EXPECT_FALSE(Line().IsRunning());
    EXPECT_TRUE(Line().enemies.empty());
    // The hooks go a second after the end.
    s.f.h.StepSeconds(1.1);
    for (const auto& hook : Bow().hookList) EXPECT_FALSE(hook);
    EXPECT_EQ(s.f.h.Logs().Count(engine::LogType::Error), 0u);
    EXPECT_EQ(s.f.h.Logs().Count(engine::LogType::Exception), 0u);
}

TEST(Simulation, AnEnemyTakesNoMoreHooksThanItsHookHealthAndIsPulledAfterTheLast) {
    SimulationRun s({3});
    RunnerJournal journal;
    engine::SceneObject& enemyObject = *engine::SceneObject::Find("R0");
    EnemyController& enemy = *enemyObject.GetComponent<EnemyController>();
    auto* hook = engine::Resources::Load<engine::Template>("Tests/Hook");
    std::vector<engine::SceneObject*> inner, roots;
    // SetHook reserves a place at once, while the hook health drops when the hook lands. That is
    // why the enemy is still available before each of the three calls, and afterwards is full
    // although its health still reads 3.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(enemy.GetAvailable());
        engine::SceneObject& h =
            engine::Instantiate(*hook, engine::Vector3(0, 1.5f, 0), engine::Quaternion(1, 0, 0, 0));
        // The hook must know its enemy before it is handed over. The root and the inner hook are
        // kept apart because they are hidden at different moments: the inner one by the end of the
        // pull, the root a frame later.
        h.GetComponent<HookParent>()->SetEnemy(&enemyObject);
        roots.push_back(&h);
        inner.push_back(h.GetComponent<HookParent>()->GetHook());
        enemy.SetHook(*inner.back());
    }
    EXPECT_FALSE(enemy.GetAvailable());  // before any has landed
    EXPECT_EQ(enemy.arrowPosList.size(), 1u);
    EXPECT_EQ(enemy.GethookHealth(), 3);

    s.f.h.StepSeconds(0.65);  // the flights land, a frame later the hook health drops
    EXPECT_EQ(enemy.GethookHealth(), 0);
    EXPECT_EQ(s.f.data->currency, 10);  // paid at once when the pull starts
    // The pulled enemy leaves its row when the pull starts, so the line no longer carries it.
    EXPECT_EQ(enemyObject.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(Count(journal.lines, "AddNewSoldier:1"), 0u);
    s.f.h.StepSeconds(0.9);
    EXPECT_EQ(Count(journal.lines, "AddNewSoldier:1"), 1u);
    for (engine::SceneObject* h : inner) EXPECT_FALSE(h->IsActiveSelf());
    s.f.h.Step();  // the hidden hooks hide their whole assembly
    for (engine::SceneObject* h : roots) EXPECT_FALSE(h->IsActiveSelf());
    s.f.h.StepSeconds(0.8);  // 1.9 s after the pull began
    EXPECT_NE(engine::SceneObject::Find("R0"), nullptr);
    // Together with the check before it, this places the enemy's removal between about 1.9 and 2.2
    // s after the pull began.
    s.f.h.StepSeconds(0.3);
    EXPECT_EQ(engine::SceneObject::Find("R0"), nullptr);
}

TEST(Simulation, RunnerWithoutAFreeHookPointTakesTheHookOnItself) {
    SimulationRun s({2});
    engine::SceneObject& enemyObject = *engine::SceneObject::Find("R0");
    EnemyController& enemy = *enemyObject.GetComponent<EnemyController>();
    // Emptying the list forces the fallback: with no hook point to hang on, the hook becomes a
    // child of the enemy itself.
    enemy.arrowPosList.clear();
    auto* hook = engine::Resources::Load<engine::Template>("Tests/Hook");
    engine::SceneObject& h =
        engine::Instantiate(*hook, engine::Vector3(0, 1.5f, 0), engine::Quaternion(1, 0, 0, 0));
    h.GetComponent<HookParent>()->SetEnemy(&enemyObject);
    enemy.SetHook(*h.GetComponent<HookParent>()->GetHook());
    EXPECT_EQ(h.GetComponent<HookParent>()->GetHook()->GetTransform().GetParent(),
              &enemyObject.GetTransform());
    s.f.h.StepSeconds(0.7);
    // One of two hooks has landed, so the health goes from 2 to 1 and no pull begins.
    EXPECT_EQ(enemy.GethookHealth(), 1);
    EXPECT_EQ(s.f.h.Logs().Count(engine::LogType::Exception), 0u);
}

TEST(Simulation, AnEnemyDestroyedDuringItsPullTakesItsRoutinesAndTweensWithIt) {
    SimulationRun s({1});
    RunnerJournal journal;
    engine::SceneObject& enemyObject = *engine::SceneObject::Find("R0");
    enemyObject.GetComponent<EnemyController>()->hookHealth = 1;
    // Called directly, without a hook in flight: it takes the last point of hook health and so
    // starts the pull.
    enemyObject.GetComponent<EnemyController>()->DelayText();
    s.f.h.Step(3);  // the pull has started
    engine::Destroy(enemyObject);
    // Longer than a whole pull takes, so a routine or tween that outlived the enemy would have
    // added its soldier or logged an error by now.
    s.f.h.StepSeconds(2.5);
    EXPECT_EQ(Count(journal.lines, "AddNewSoldier:1"), 0u);
    EXPECT_EQ(s.f.h.Logs().Count(engine::LogType::Exception), 0u);
    EXPECT_EQ(s.f.h.Logs().Count(engine::LogType::Error), 0u);
}

TEST(Simulation, TheLineLetsOnePulledEnemyGoPerFrameAndClosesTheGap) {
    SimulationRun s({2, 2, 2});
    Raise(GameState::SimulationRun);
    auto* r0 = engine::SceneObject::Find("R0")->GetComponent<EnemyController>();
    auto* r1 = engine::SceneObject::Find("R1")->GetComponent<EnemyController>();
    // Zero health marks both enemies as pulled without firing a hook. They become due in the same
    // frame, which is what shows that the line releases them one at a time.
    r0->hookHealth = 0;
    r1->hookHealth = 0;
    s.f.h.Step();
    EXPECT_EQ(Line().enemies.size(), 2u);  // R0 left; R1 moved into its place
    s.f.h.Step();
    ASSERT_EQ(Line().enemies.size(), 1u);
    EXPECT_EQ(Line().enemies[0]->GetName(), "R2");
    engine::Transform& r2 = Line().enemies[0]->GetTransform();
    // R2 moved up twice, from Row2 to Row1 and then to Row0. The parent changes at once, while the
    // local position takes about a second to reach zero.
    EXPECT_EQ(r2.GetParent()->GetName(), "Row0");
    s.f.h.StepSeconds(1.05);
    EXPECT_NEAR(glm::length(r2.LocalPosition()), 0, 1e-4f);
}

TEST(Simulation, EnteringWithAnEmptyBowEndsTheSimulationAtOnceAndTheLineNeverMoves) {
    SimulationRun s({1});
    RunnerJournal journal;
    // The player's sensor needs a collider; the start zone sits where it stands.
    engine::SceneObject::Find("Player")->AddComponent<engine::BoxCollider>();
    s.f.h.Instantiate(
        R"({ "name": "Start", "tag": "SimulationStart", "transform": { "position": [0, 1, 0] },
        "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [6, 4, 2] } ] })");
    Bow().StartDelay();
    s.f.h.Step(3);
    // Compares the whole journal, so an extra event or a different order fails too. The journal
    // was made after the scene's first step and therefore lacks the Start announcement.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{
                                 "SetSimulationArrowCount:0", "GameStateChange:SimulationRun",
                                 "GameStateChange:SimulationFast", "OnSimulationEnd"}));
    s.f.h.StepSeconds(2);
    EXPECT_FLOAT_EQ(engine::SceneObject::Find("Line")->GetTransform().Position().z, 15);
    EXPECT_TRUE(Bow().hookList.empty());
    // The runner still standing vanished a second after the end.
    EXPECT_EQ(engine::SceneObject::Find("R0"), nullptr);
}

TEST(Simulation, RopeTakesARandomColourOfAllButTheLastAndTearsAfterTheEnd) {
    struct Case {
        int materials;
        std::vector<int> allowed;
    };
    // With two or more materials the last one is never drawn: three allow indices 0 and 1, two
    // allow just 0. A single material is still used, and an empty list leaves the rope without
    // one.
    const Case cases[] = {{0, {}}, {1, {0}}, {2, {0}}, {3, {0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materials);
        RunnerFixture f;
        std::string list;
        for (int i = 0; i < c.materials; ++i) {
            f.h.WriteResource("Tests/Rope" + std::to_string(i) + ".json",
                              R"({ "type": "RopeMaterial", "width": 0.05 })");
            list +=
                (i ? ", " : "") + std::string(R"(")") + "Tests/Rope" + std::to_string(i) + R"(")";
        }
        // The choice is random, so it is repeated. If index 2 of three materials were drawn as
        // often as the others, twelve trials would miss it with a chance of (2/3)^12, under 1
        // percent.
        for (int trial = 0; trial < 12; ++trial) {
            auto& rope = f.h.Instantiate(R"({ "name": "Rope", "components": [
                { "type": "Rope", "start": { "ref": "A" }, "end": { "ref": "B" } },
                { "type": "RopeRandomColor", "materialList": [ )" +
                                         list + R"( ] } ],
                "children": [ { "name": "A" }, { "name": "B", "transform": { "position": [0, 0, 3] } } ] })");
            f.h.Step();
            auto* chosen = rope.GetComponent<RopeRandomColor>()->ChosenMaterial();
            if (c.allowed.empty()) {
                EXPECT_EQ(chosen, nullptr);
                EXPECT_EQ(rope.GetComponent<engine::Rope>()->material.Get(), nullptr);
            } else {
                ASSERT_NE(chosen, nullptr);
                EXPECT_EQ(rope.GetComponent<engine::Rope>()->material.Get(), chosen);
                bool ok = false;
                // Compares pointers, which relies on Load giving the same object for the same path
                // each time.
                for (int a : c.allowed)
                    ok |= chosen == engine::Resources::Load<engine::RopeMaterial>(
                                        "Tests/Rope" + std::to_string(a));
                EXPECT_TRUE(ok);
            }
            EXPECT_FALSE(rope.GetComponent<engine::Rope>()->tearingEnabled);
            GameEvents::OnSimulationEnd.Invoke();
            EXPECT_TRUE(rope.GetComponent<engine::Rope>()->tearingEnabled);
            // The step lets the destruction finish, so that the next trial's event meets no rope
            // from this one.
            engine::Destroy(rope);
            f.h.Step();
        }
    }
}
