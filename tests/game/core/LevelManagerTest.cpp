/*
 * Checks which level template LevelManager creates for the index saved in GameData. Each test
 * registers a record, sets its index, loads a scene whose level list is generated to the wanted
 * length, and steps one frame so that the level appears. The result is read by looking for root
 * objects named after the templates. Reloading a scene keeps the record, so its index decides what
 * comes next.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "game/core/GameSave.h"
#include "game/core/LevelManager.h"

using namespace Arvelle::core;
using engine::LogType;

namespace {

// A scene whose LevelManager has `count` regular levels L0 … L<count-1>.
std::string LevelScene(int count) {
    // The templates are registered under the same paths that the JSON lists. A count of 2 gives L0
    // and L1, and a count of 0 gives an empty list with only the tutorial set.
    gametest::AddLevel("Tutorial");
    std::string levels;
    for (int i = 0; i < count; ++i) {
        gametest::AddLevel("L" + std::to_string(i));
        levels += (i ? ", " : "") + std::string("\"GameTests/Levels/L") + std::to_string(i) + "\"";
    }
    return gametest::ManagersScene(
        R"({ "name": "Levels", "components": [ { "type": "LevelManager", "tutorial": "GameTests/Levels/Tutorial", "levels": [ )" +
        levels + " ] } ] }");
}

// Names of the level roots present in the scene.
std::vector<std::string> CreatedLevels(int count) {
    std::vector<std::string> found;
    // The pass at -1 looks for the tutorial, so it comes first in the result. Every candidate name
    // is tried, which makes an unexpected second level show up in the comparison.
    for (int i = -1; i < count; ++i) {
        std::string name = i < 0 ? "Tutorial" : "L" + std::to_string(i);
        if (engine::SceneObject::Find(name)) found.push_back(name);
    }
    return found;
}

}  // namespace

TEST(LevelManager, SavedIndexPicksTheTemplate) {
    struct Case {
        int levels;
        int index;
        const char* expected;
    };
    // Index 0 is the tutorial; from 1 on the regular levels repeat, using (index - 1) % levels.
    // With 12 levels, 13 gives 12 % 12 = 0, so L0, and 30 gives 29 % 12 = 5, so L5. The last case
    // shows that the tutorial needs no regular levels.
    const Case cases[] = {
        {12, 0, "Tutorial"}, {12, 1, "L0"}, {12, 12, "L11"}, {12, 13, "L0"}, {12, 30, "L5"},
        {1, 0, "Tutorial"},  {1, 1, "L0"},  {1, 2, "L0"},    {1, 57, "L0"},  {0, 0, "Tutorial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, index " + std::to_string(c.index));
        engine::Harness h;
        // Set after registration, so loading the record cannot replace it, and before the scene
        // starts and reads it.
        gametest::AddGameData().currentLevelIndex = c.index;
        h.LoadScene(LevelScene(c.levels));
        // The level exists by the end of the start pass, before the first frame.
        h.Step();
        EXPECT_EQ(CreatedLevels(c.levels), std::vector<std::string>{c.expected});
        EXPECT_EQ(h.Logs().Count(LogType::Error), 0u);
    }
}

TEST(LevelManager, LevelIsCreatedAtItsOwnPoseWithoutParent) {
    engine::Harness h;
    gametest::AddGameData().currentLevelIndex = 1;
    h.LoadScene(LevelScene(2));
    h.Step();
    engine::SceneObject* level = engine::SceneObject::Find("L0");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetTransform().GetParent(), nullptr);
    // This is the position AddLevel puts in the template.
    EXPECT_EQ(level->GetTransform().Position(), engine::Vector3(0, 0, 5));
}

TEST(LevelManager, ReloadWithoutAWinRecreatesTheSameLevel) {
    engine::Harness h;
    // With two levels, index 3 gives (3 - 1) % 2 = 0, so L0 is expected both times.
    gametest::AddGameData().currentLevelIndex = 3;
    const std::string scene = LevelScene(2);
    h.LoadScene(scene);
    h.Step();
    EXPECT_EQ(CreatedLevels(2), std::vector<std::string>{"L0"});
    h.LoadScene(scene);
    h.Step();
    EXPECT_EQ(CreatedLevels(2), std::vector<std::string>{"L0"});
}

TEST(LevelManager, WonLevelLeadsToTheNextTemplate) {
    engine::Harness h;
    // Needed here because IncrementCurrentLevel writes the save file.
    gametest::SaveFolder();
    gametest::AddGameData();
    const std::string scene = LevelScene(3);
    h.LoadScene(scene);
    h.Step();
    EXPECT_EQ(CreatedLevels(3), std::vector<std::string>{"Tutorial"});
    // Moves the index from 0 to 1. The created level is replaced only when the scene is loaded
    // again, and (1 - 1) % 3 = 0 then selects L0.
    GameSave::Instance()->IncrementCurrentLevel();
    h.LoadScene(scene);
    h.Step();
    EXPECT_EQ(CreatedLevels(3), std::vector<std::string>{"L0"});
}

TEST(LevelManager, ImpossibleIndicesAreReportedAndCreateNothing) {
    struct Case {
        int levels;
        int index;
        const char* error;
    };
    // An empty list would make the modulo divide by zero, and a negative index has no place in the
    // cycle. Each case must log exactly one error and leave the scene without a level.
    const Case cases[] = {
        {0, 1, "LevelManager:LoadLevel:no levels"},
        {2, -1, "LevelManager:LoadLevel:negative level index:-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        engine::Harness h;
        gametest::AddGameData().currentLevelIndex = c.index;
        h.LoadScene(LevelScene(c.levels));
        h.Step();
        EXPECT_TRUE(CreatedLevels(c.levels).empty());
        EXPECT_EQ(h.Logs().Lines(LogType::Error), std::vector<std::string>{c.error});
    }
}
