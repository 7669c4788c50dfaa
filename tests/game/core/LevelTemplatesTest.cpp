// The authored level list of the Game scene: every level loads there without
// an error or a warning, ends in a finish zone and the ladder, holds the
// objects it is built around within the character's reach, every kind of
// track object stands in some level, the cycle grows harder level by level,
// and a run that never steers reaches the finish of each.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/LevelManager.h"
#include "game/level/EndLine.h"
#include "game/level/EnemyBowController.h"
#include "game/level/EnemyController.h"
#include "game/level/EnemySpawnerController.h"
#include "game/level/GateController.h"
#include "game/level/GlassWall.h"
#include "game/level/MoneyController.h"
#include "game/level/ObjeMove.h"
#include "game/level/ObstacleController.h"
#include "game/level/PaletteController.h"
#include "game/level/PowerCart.h"
#include "game/level/PrizeAnim.h"
#include "game/level/QuiverCollectableController.h"
#include "game/level/QuiverWallController.h"
#include "game/player/CharacterMove.h"
#include "game/player/SimulationController.h"

using namespace Arvelle::core;
using engine::LogType;
using engine::SceneObject;

namespace {

constexpr int kRegularLevels = 10;
constexpr const char* kTap = "Canvas/SafeArea/StartScreen/TapArea";

// The Game scene booted over a save that points at `index`, the level's
// objects started (spawners have sent their enemies in).
std::unique_ptr<engine::Harness> BootAt(int index) {
    auto h = gametest::UnbootedGame(
        "", R"({ "currentLevelIndex": )" + std::to_string(index) + R"(, "currency": 0 })");
    h->Boot();
    h->Step(3);
    return h;
}

SceneObject* LevelRoot() {
    auto* manager = SceneObject::FindObjectOfType<LevelManager>();
    if (!manager) return nullptr;
    const int index = GameSave::Instance()->GetCurrentLevel();
    engine::Template* t =
        index == 0
            ? manager->tutorial.Get()
            : manager->levels[static_cast<size_t>((index - 1) % manager->levels.size())].Get();
    return t ? SceneObject::Find(t->Tree().value("name", "")) : nullptr;
}

// What a level holds, by kind, counted over the objects placed in it (the
// money decks of the ladder and the runners' parts are not placements).
struct Census {
    std::map<std::string, int> count;
    // Objects the player meets on the track, with the x they stand at and,
    // for a swaying quiver, how far it sways.
    struct Placed {
        std::string name;
        float x;
        float reach;
    };
    std::vector<Placed> targets;
    float finishZ = -1, ladderEndZ = -1;

    int operator[](const std::string& kind) const {
        auto it = count.find(kind);
        return it == count.end() ? 0 : it->second;
    }
};

void CountEnemy(const EnemyController& e, Census& c) {
    if (e.runnerEnemy)
        ++c.count["runner"];
    else if (e.GetComponent<EnemyBowController>())
        ++c.count["archer"];
    else if (e._IsArmor)
        ++c.count["armoured enemy"];
    else
        ++c.count["standing enemy"];
}

Census Take(const SceneObject& level) {
    Census c;
    for (const auto& child : level.Children()) {
        const SceneObject& o = *child;
        const float x = o.GetTransform().Position().x;
        const float z = o.GetTransform().Position().z;
        if (auto* g = o.GetComponent<GateController>()) {
            static const char* kinds[] = {"speed gate", "range gate", "power gate", "money gate"};
            ++c.count[kinds[static_cast<int>(g->gateType)]];
            if (g->gateValue < 0) ++c.count["negative gate"];
            if (g->Islocked) ++c.count["locked gate"];
            if (g->IsPlank) ++c.count["planked gate"];
            c.targets.push_back({o.GetName(), x, 0});
        } else if (o.GetComponent<GlassWall>()) {
            ++c.count["glass wall"];
            c.targets.push_back({o.GetName(), x, 0});
        } else if (auto* cart = o.GetComponent<PowerCart>()) {
            static const char* kinds[] = {"double-shot cart", "triple-shot cart",
                                          "power-shot cart"};
            ++c.count[kinds[static_cast<int>(cart->powerStat)]];
            c.targets.push_back({o.GetName(), x, 0});
        } else if (o.GetComponent<MoneyController>()) {
            ++c.count["money"];
            c.targets.push_back({o.GetName(), x, 0});
        } else if (o.GetComponent<ObstacleController>()) {
            ++c.count["obstacle"];
            c.targets.push_back({o.GetName(), x, 0});
        } else if (auto* q = o.GetComponent<QuiverCollectableController>()) {
            (void)q;
            auto* sway = o.GetComponent<ObjeMove>();
            const bool sways = sway && sway->IsEnabled();
            ++c.count[sways ? "swaying quiver" : "still quiver"];
            c.targets.push_back({o.GetName(), x, sways ? sway->_moveDistance : 0});
        } else if (auto* e = o.GetComponent<EnemyController>()) {
            CountEnemy(*e, c);
            c.targets.push_back({o.GetName(), x, 0});
        } else if (o.GetComponent<EnemySpawnerController>()) {
            ++c.count["spawned enemy"];
            if (auto* sent = o.GetComponentInChildren<EnemyController>(true)) CountEnemy(*sent, c);
        } else if (o.GetComponent<SimulationController>()) {
            for (auto* runner : o.GetComponentsInChildren<EnemyController>(true))
                CountEnemy(*runner, c);
            for (const auto& part : o.Children())
                if (part->CompareTag("SimulationStart") || part->CompareTag("SimulationEnd"))
                    ++c.count[part->GetTag()];
        } else if (o.GetComponentInChildren<EndLine>(true)) {
            ++c.count["ladder"];
            for (auto* row : o.GetComponentsInChildren<EndLine>(true))
                c.ladderEndZ = std::max(c.ladderEndZ, row->GetTransform().Position().z);
        } else if (o.GetComponent<QuiverWallController>()) {
            ++c.count["quiver wall"];
        } else if (o.GetComponent<PrizeAnim>()) {
            ++c.count["prize"];
        } else if (o.GetComponent<PaletteController>()) {
            ++c.count["palette"];
        } else if (o.GetComponent<engine::RichText>()) {
            ++c.count["hint"];
        } else if (o.CompareTag("Finish")) {
            ++c.count["finish zone"];
            c.finishZ = z;
        } else if (o.CompareTag("Fast") || o.CompareTag("Slow") || o.CompareTag("FireStop")) {
            ++c.count[o.GetTag() + " zone"];
        }
    }
    return c;
}

struct LevelCase {
    int index;
    const char* root;
    // The kinds the level is built around (besides what every level holds).
    std::vector<std::string> kinds;
};

const std::vector<LevelCase>& Levels() {
    static const std::vector<LevelCase> levels = {
        {0,
         "Level_Tutorial",
         {"hint", "speed gate", "range gate", "money gate", "negative gate", "money", "obstacle",
          "standing enemy", "still quiver"}},
        {1, "Level_01", {"armoured enemy", "double-shot cart", "swaying quiver", "power gate"}},
        {2, "Level_02", {"archer", "glass wall", "planked gate", "Fast zone"}},
        {3, "Level_03", {"locked gate", "triple-shot cart", "Slow zone", "spawned enemy"}},
        {4, "Level_04", {"FireStop zone", "prize", "locked gate", "planked gate"}},
        {5, "Level_05", {"power-shot cart", "palette", "glass wall"}},
        {6, "Level_06", {"spawned enemy", "Slow zone", "glass wall", "locked gate"}},
        {7, "Level_07", {"Fast zone", "spawned enemy", "double-shot cart"}},
        {8, "Level_08", {"FireStop zone", "triple-shot cart", "planked gate"}},
        {9, "Level_09", {"Slow zone", "power-shot cart", "locked gate"}},
        {10, "Level_10", {"FireStop zone", "Fast zone", "power-shot cart", "archer"}},
    };
    return levels;
}

// Every kind of object a track can hold.
const char* kEveryKind[] = {
    "speed gate",
    "range gate",
    "power gate",
    "money gate",
    "negative gate",
    "locked gate",
    "planked gate",
    "glass wall",
    "double-shot cart",
    "triple-shot cart",
    "power-shot cart",
    "money",
    "obstacle",
    "still quiver",
    "swaying quiver",
    "quiver wall",
    "standing enemy",
    "armoured enemy",
    "archer",
    "spawned enemy",
    "runner",
    "SimulationStart",
    "SimulationEnd",
    "Fast zone",
    "Slow zone",
    "FireStop zone",
    "prize",
    "palette",
    "finish zone",
    "ladder",
    "hint",
};

}  // namespace

TEST(LevelTemplates, TheListIsTheTutorialThenTheCycleOfRegularLevels) {
    auto h = BootAt(0);
    auto* manager = SceneObject::FindObjectOfType<LevelManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->tutorial.Get(), nullptr);
    ASSERT_EQ(manager->levels.size(), static_cast<size_t>(kRegularLevels));
    std::set<const engine::Template*> distinct{manager->tutorial.Get()};
    for (auto& level : manager->levels) distinct.insert(level.Get());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kRegularLevels + 1));
}

// Each level as the scene creates it from the saved index, with the cycle
// going round once more after the last one.
TEST(LevelTemplates, EachLevelLoadsCleanlyWithItsFinishAndTheKindsItIsBuiltAround) {
    std::set<std::string> seen;
    for (const LevelCase& level : Levels()) {
        SCOPED_TRACE(level.root);
        auto h = BootAt(level.index);
        ASSERT_NE(SceneObject::Find(level.root), nullptr);
        EXPECT_EQ(h->Logs().Lines(LogType::Error), std::vector<std::string>{});
        EXPECT_EQ(h->Logs().Lines(LogType::Warning), std::vector<std::string>{});

        const Census c = Take(*SceneObject::Find(level.root));
        for (const char* always : {"finish zone", "ladder", "quiver wall", "SimulationStart",
                                   "SimulationEnd", "runner", "money", "obstacle"})
            EXPECT_GE(c[always], 1) << always;
        EXPECT_EQ(c["finish zone"], 1);
        for (const std::string& kind : level.kinds) EXPECT_GE(c[kind], 1) << kind;
        for (const auto& [kind, n] : c.count) seen.insert(kind);

        // 250 to 400 m from the start to the ladder's last row.
        EXPECT_GE(c.finishZ, 250.0f);
        EXPECT_LE(c.ladderEndZ, 400.0f);
        EXPECT_LT(c.finishZ, c.ladderEndZ);

        // Everything the player shoots, takes or steers around stands where
        // the character can get in line with it.
        auto* move = SceneObject::FindObjectOfType<CharacterMove>();
        ASSERT_NE(move, nullptr);
        for (const auto& t : c.targets) {
            EXPECT_GE(t.x - t.reach, move->minXPosition) << t.name;
            EXPECT_LE(t.x + t.reach, move->maxXPosition) << t.name;
        }
    }
    for (const char* kind : kEveryKind) EXPECT_TRUE(seen.count(kind)) << kind << " stands nowhere";

    // The saved index after the last regular level starts the cycle again.
    auto h = BootAt(kRegularLevels + 1);
    EXPECT_NE(SceneObject::Find("Level_01"), nullptr);
}

TEST(LevelTemplates, TheCycleGrowsHarderFromLevelToLevel) {
    struct Measure {
        const char* what;
        std::vector<const char*> kinds;
    };
    const Measure measures[] = {
        {"armoured enemies", {"armoured enemy"}},
        {"archers", {"archer"}},
        {"negative gates", {"negative gate"}},
        {"barriers", {"locked gate", "planked gate", "glass wall"}},
        {"runners", {"runner"}},
    };
    std::vector<Census> cycle;
    for (int index = 1; index <= kRegularLevels; ++index) {
        auto h = BootAt(index);
        SceneObject* root = LevelRoot();
        ASSERT_NE(root, nullptr) << index;
        cycle.push_back(Take(*root));
    }
    for (const Measure& m : measures) {
        SCOPED_TRACE(m.what);
        std::vector<int> values;
        for (const Census& c : cycle) {
            int n = 0;
            for (const char* kind : m.kinds) n += c[kind];
            values.push_back(n);
        }
        for (size_t i = 1; i < values.size(); ++i)
            EXPECT_GE(values[i], values[i - 1]) << "level " << i + 1;
        EXPECT_GT(values.back(), values.front());
    }
}

// With the starting stats and no steering at all, the character runs through
// each level to the ladder and the level is won.
class LevelStraightRun : public testing::TestWithParam<int> {};

TEST_P(LevelStraightRun, ReachesTheFinish) {
    auto h = BootAt(GetParam());
    ASSERT_TRUE(h->Click(kTap));
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    for (int i = 0; i < 240 && manager->gameState() != GameState::Finish; ++i) h->StepSeconds(0.5);
    EXPECT_EQ(manager->gameState(), GameState::Finish);
    EXPECT_GE(GameSave::Instance()->GetHighScore(), 1);
    EXPECT_EQ(h->Logs().Lines(LogType::Error), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelStraightRun, testing::Range(0, kRegularLevels + 1),
                         [](const testing::TestParamInfo<int>& param) {
                             return param.param == 0 ? std::string("Tutorial")
                                                     : "Level" + std::to_string(param.param);
                         });
