/*
 * Runs a player along a track of trigger zones and checks what the character component does with
 * contacts, phases and new soldiers. Track builds the scene from a list of zone tags,
 * CharacterMove carries the player through them, and the journal records the events raised on the
 * way. The same component sits on the player and on the soldiers, where the _character field
 * separates the two roles. WriteAssets must come before the load, since both roles refer to its
 * resources.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/BowController.h"

using namespace Arvelle::core;
using runnertest::Raise;
using runnertest::RunnerFixture;
using runnertest::RunnerJournal;

namespace {

// There are no transitions, so the Run parameter changes no state; the tests read the parameter
// itself.
const char* kRunAnimator = R"({ "type": "AnimatorController",
    "parameters": [ { "name": "Run", "type": "bool" } ],
    "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true } } ] })";

void WriteAssets(engine::Harness& h) {
    h.WriteResource("Tests/Run.json", kRunAnimator);
    // Leaves out the _character field that the player sets, which makes this a soldier that runs
    // at once and ignores zones.
    h.WriteResource("Tests/Soldier.json", R"({ "name": "Soldier", "tag": "Soldier",
        "components": [ { "type": "Animator", "controller": "Tests/Run" },
                        { "type": "CharacterAnimation" } ] })");
}

// A player running at 10 units a second through tagged zones 10 units apart.
std::string Track(const std::vector<std::string>& zones) {
    // The formation has a single slot, so a second soldier has nowhere to go.
    std::string objects = R"(
    { "name": "Player", "tag": "Player",
      "components": [ { "type": "BoxCollider", "size": [1, 2, 1] },
                      { "type": "Animator", "controller": "Tests/Run" },
                      { "type": "CharacterMove", "speed": 10 },
                      { "type": "BowController" },
                      { "type": "CharacterAnimation", "_character": true,
                        "soldier1": "Tests/Soldier", "soldier2": "Tests/Soldier",
                        "followList": { "ref": "/Formation" } } ] },
    { "name": "Formation", "transform": { "position": [0, 0, -3] },
      "components": [ { "type": "CharacterFollow", "followList": [ { "ref": "Slot" } ] } ],
      "children": [ { "name": "Slot" } ] })";
    // Zone i is centred at z = 10 * (i + 1) and is 2 deep, so Zone0 spans 9 to 11. The player's
    // box reaches 0.5 ahead of its centre and touches that zone at z = 8.5, about 0.85 s into the
    // run. The zones are named by index so a test can find one again.
    for (size_t i = 0; i < zones.size(); ++i)
        objects +=
            R"(, { "name": "Zone)" + std::to_string(i) + R"(", "tag": ")" + zones[i] +
            R"(", "transform": { "position": [0, 1, )" + std::to_string(10 * (i + 1)) +
            R"(] }, "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [8, 4, 2] } ] })";
    return objects;
}

bool Running(const char* name) {
    return engine::SceneObject::Find(name)->GetComponent<engine::Animator>()->GetBool("Run");
}

}  // namespace

TEST(CharacterAnimation, ZonesOnTheTrackRaiseThePhasesInOrder) {
    RunnerFixture f;
    WriteAssets(f.h);
    f.Load(Track({"Fast", "FireStop", "SimulationStart", "SimulationEnd", "Finish"}));
    RunnerJournal journal;
    Raise(GameState::Run);
    // The last of the five zones is centred at z = 50, which takes 5 s at full speed; the rest is
    // slack.
    f.h.StepSeconds(7);
    const std::vector<std::string> expected = {
        "GameStateChange:Run",
        "GameStateChange:Fast",
        "GameStateChange:Run",  // leaving the fast zone
        "GameStateChange:FireStop",
        // Nothing for leaving the hold-fire zone. The player announces its
        // arrows from its own SimulationRun handler, which runs before this
        // journal's; an empty bow ends the simulation on entry.
        "SetSimulationArrowCount:0",
        "GameStateChange:SimulationRun",
        "GameStateChange:SimulationFast",
        "OnSimulationEnd",
        "OnSimulationEnd",
        "GameStateChange:Run",
        "GameStateChange:FinishRun",
    };
    // Compares the whole journal, so an extra, repeated or misplaced event fails as well as a
    // lacking one.
    EXPECT_EQ(journal.lines, expected);
    // The simulation start fires once: its collider is off.
    EXPECT_FALSE(engine::SceneObject::Find("Zone2")->GetComponent<engine::Collider>()->IsEnabled());
}

TEST(CharacterAnimation, ObstacleBuzzesThenRaisesTheObstacleEvent) {
    RunnerFixture f;
    WriteAssets(f.h);
    f.Load(Track({"Obstacle"}));
    RunnerJournal journal;
    // The played list is shared by the whole process, so entries from earlier tests are dropped
    // before the run.
    engine::Haptics::ClearPlayed();
    Raise(GameState::Run);
    f.h.StepSeconds(1.1);  // into the obstacle, not yet back
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"GameStateChange:Run", "Obstacle"}));
    ASSERT_EQ(engine::Haptics::Played().size(), 1u);
    EXPECT_EQ(engine::Haptics::Played()[0].preset, engine::HapticPreset::MediumImpact);
}

TEST(CharacterAnimation, SimulationStartWithArrowsKeepsTheSimulationRunning) {
    RunnerFixture f;
    WriteAssets(f.h);
    f.Load(Track({"SimulationStart"}));
    RunnerJournal journal;
    // Collected before the run, so the bow is not empty when the simulation starts. The journal
    // must then end at SimulationRun, with no OnSimulationEnd after it.
    GameEvents::CollectArrowRequest.Invoke(4);
    Raise(GameState::Run);
    f.h.StepSeconds(1.5);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{
                                 "GetArrowCountRequest:4", "GameStateChange:Run",
                                 "SetSimulationArrowCount:4", "GameStateChange:SimulationRun"}));
    // The player's run animation is off during the simulation, even though the phase continues.
    EXPECT_FALSE(Running("Player"));
}

TEST(CharacterAnimation, RunAnimationFollowsThePhaseAndSoldiersIgnoreZones) {
    RunnerFixture f;
    WriteAssets(f.h);
    f.Load(Track({"Fast"}) + R"(, { "template": "Tests/Soldier", "name": "Walker",
        "transform": { "position": [0, 0, 5] } })");
    EXPECT_FALSE(Running("Player"));  // the player stands until the run
    EXPECT_TRUE(Running("Walker"));   // soldiers run from the start
    struct Case {
        GameState phase;
        bool run;
    };
    // Run comes a second time after the simulation phases to show that the animation returns and
    // is not switched off for good.
    const Case cases[] = {{GameState::Run, true},
                          {GameState::Slow, true},
                          {GameState::SimulationRun, false},
                          {GameState::SimulationFast, false},
                          {GameState::Run, true},
                          {GameState::Finish, false}};
    for (const Case& c : cases) {
        Raise(c.phase);
        // No frame is stepped after the phase is raised, so the parameter has to be set inside the
        // event handler itself.
        EXPECT_EQ(Running("Player"), c.run);
    }

    // A soldier crossing a fast zone changes no phase.
    RunnerJournal journal;
    // The soldier template has no collider, so without this one it could not touch the zone, and
    // the test would pass for the wrong reason.
    engine::SceneObject::Find("Walker")->AddComponent<engine::BoxCollider>();
    engine::SceneObject::Find("Walker")->GetTransform().SetPosition({0, 1, 10});
    // Moves the player far behind the zone, so an event in the journal could not come from its own
    // contact.
    engine::SceneObject::Find("Player")->GetTransform().SetPosition({0, 0, -50});
    f.h.Step(3);
    EXPECT_TRUE(journal.lines.empty());
}

TEST(CharacterAnimation, PulledEnemiesBecomeSoldiersOfTheirIndexInAFreeSlot) {
    RunnerFixture f;
    WriteAssets(f.h);
    f.Load(Track({}));
    struct Case {
        int index;
        bool created;
    };
    // Indexes 1 and 2 have a soldier template; 0 and 4 lie on either side of what is accepted and
    // must create nothing.
    const Case cases[] = {{0, false}, {4, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Counted afresh for each row because soldiers from earlier rows stay in the scene.
        const size_t before = engine::SceneObject::FindObjectsWithTag("Soldier").size();
        GameEvents::AddNewSoldier.Invoke({3, 0, 8}, c.index);
        EXPECT_EQ(engine::SceneObject::FindObjectsWithTag("Soldier").size(),
                  before + (c.created ? 1 : 0));
    }
    // The first soldier took the one slot and slid to (0, -1, 0) under it;
    // the second found no free slot and stays where it was created.
    f.h.StepSeconds(0.3);
    engine::Transform& slot = *engine::SceneObject::Find("Formation")->GetTransform().Find("Slot");
    ASSERT_EQ(slot.ChildCount(), 1);
    EXPECT_EQ(slot.GetChild(0).LocalPosition(), engine::Vector3(0, -1, 0));
    int loose = 0;
    // A soldier in a slot has the slot as its parent, so one without a parent found no place.
    // Exactly one is expected: two were created for one slot.
    for (engine::SceneObject* s : engine::SceneObject::FindObjectsWithTag("Soldier"))
        if (!s->GetTransform().GetParent()) {
            ++loose;
            EXPECT_EQ(s->GetTransform().Position(), engine::Vector3(3, 0, 8));
        }
    EXPECT_EQ(loose, 1);
}
