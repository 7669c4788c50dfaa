/*
 * Checks that GameManager keeps one registered instance and mirrors the game and shot states
 * carried by GameEvents. The tests load a tiny scene, step a frame so that the manager starts,
 * then raise events directly and read the state back from the manager. Handler counts on the
 * events show whether subscriptions end when the manager is disabled or destroyed.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"

using namespace Arvelle::core;
using engine::LogType;

namespace {
const char* kOneManager =
    R"({ "objects": [ { "name": "M", "components": [ { "type": "GameManager" } ] } ] })";
}

TEST(GameManager, SecondManagerLogsAndStaysUnregistered) {
    engine::Harness h;
    h.LoadScene(R"({ "objects": [
        { "name": "First", "components": [ { "type": "GameManager" } ] },
        { "name": "Second", "components": [ { "type": "GameManager" } ] } ] })");
    // No frame is stepped: loading alone registers the first manager and makes the second one log.
    EXPECT_EQ(h.Logs().Lines(LogType::Error), (std::vector<std::string>{"Handle me!"}));
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(&GameManager::Instance()->Owner(), engine::SceneObject::Find("First"));
}

TEST(GameManager, StartAnnouncesStartThenSimpleShotAndTracksLaterChanges) {
    engine::Harness h;
    // Must exist before the scene loads, or the opening announcements could be missed.
    gametest::EventJournal journal;
    h.LoadScene(kOneManager);
    h.Step();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"GameStateChange:Start", "ShotStateChange:SimpleShot"}));
    GameManager* m = GameManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameState(), GameState::Start);
    EXPECT_EQ(m->shotState(), ShotState::SimpleShot);

    GameEvents::GameStateChange.Invoke(GameState::SimulationRun);
    GameEvents::ShotStateChange.Invoke(ShotState::TripleShoot);
    EXPECT_EQ(m->gameState(), GameState::SimulationRun);
    EXPECT_EQ(m->shotState(), ShotState::TripleShoot);
}

TEST(GameManager, ReloadedSceneStartsAgainWithStartAndSimpleShot) {
    engine::Harness h;
    h.LoadScene(kOneManager);
    h.Step();
    GameManager* first = GameManager::Instance();
    // The handle turns false once its object is destroyed. Comparing raw pointers would prove
    // nothing, since the new manager could get the same address.
    engine::Ref<GameManager> firstRef(first);
    GameEvents::GameStateChange.Invoke(GameState::Finish);
    GameEvents::ShotStateChange.Invoke(ShotState::PowerShot);
    // Confirms the state really left Start, so finding Start after the reload means a new
    // beginning.
    ASSERT_EQ(first->gameState(), GameState::Finish);

    // The reload destroys the old manager; the new one registers itself.
    h.LoadScene(kOneManager);
    h.Step();
    GameManager* second = GameManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(second->gameState(), GameState::Start);
    EXPECT_EQ(second->shotState(), ShotState::SimpleShot);
    EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
    // The destroyed manager left no handlers behind.
    EXPECT_EQ(GameEvents::GameStateChange.Count(), 1u);
}

TEST(GameManager, DisabledManagerStopsFollowingTheEvents) {
    engine::Harness h;
    h.LoadScene(kOneManager);
    h.Step();
    GameManager* m = GameManager::Instance();
    m->SetEnabled(false);
    // Empty also means the manager was the sole listener, which is why this test creates no
    // EventJournal.
    EXPECT_TRUE(GameEvents::GameStateChange.Empty());
    EXPECT_TRUE(GameEvents::ShotStateChange.Empty());
    // Enabling must subscribe again, otherwise the Fast event below would not reach the manager.
    m->SetEnabled(true);
    GameEvents::GameStateChange.Invoke(GameState::Fast);
    EXPECT_EQ(m->gameState(), GameState::Fast);
}
