// The finish ladder: arrows knock blocks down by their whole damage, broken
// blocks drop their money, and the first standing block the player touches
// ends the level with the best row saved.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TrackFixture.h"
#include "engine/base/DataFile.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameSave.h"
#include "game/level/EndLine.h"
#include "game/level/EndLineItem.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;

namespace {

// The ladder's rows are 3 units apart from z = 30, numbered 1 to 6.
EndLine& Row(engine::SceneObject& ladder, int index) {
    return *ladder.GetTransform()
                .Find("Row" + std::to_string(index))
                ->Owner()
                .GetComponent<EndLine>();
}

std::string SavedFile() {
    std::ifstream in(gametest::SaveFolder() + "/GameData.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(EndLine, SignsMarkTheSavedBestAndTheLevelEndsAtTheFirstStandingBlock) {
    struct Case {
        const char* name;
        int savedBest;
        int endRow;
        int storedBest;
    };
    const Case cases[] = {
        {"a new best", 3, 5, 5},
        {"below the best", 3, 2, 3},
        {"at the best", 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f;
        f.data->highScoreIndex = c.savedBest;
        engine::SceneObject& ladder = f.Place("Track/FinishLadder", {0, 0, 30});
        f.h.Step();
        for (int r = 1; r <= 6; ++r) {
            EndLine& row = Row(ladder, r);
            for (auto& sign : row.signs) EXPECT_EQ(sign->IsActiveSelf(), r == c.savedBest) << r;
            EXPECT_EQ(row._items[0]->GetComponent<EndLineItem>()->_text->GetText(),
                      std::to_string(row._health));
        }
        tracktest::TrackJournal journal;
        // Touching the block's front face, short of the money deck inside it.
        const float z = 30 + 3.0f * static_cast<float>(c.endRow - 1) - 1.35f;
        f.Player({0, 0, z}, 0.4f);
        EXPECT_EQ(GameSave::Instance()->GetHighScore(), c.storedBest);
        // A new best is written at once; a row at or below it changes nothing.
        if (c.storedBest != c.savedBest) {
            EXPECT_EQ(engine::Json::parse(SavedFile()).value("highScoreIndex", -1), c.storedBest);
        } else {
            EXPECT_EQ(SavedFile(), "");
        }
        // The best is saved before either event.
        EXPECT_EQ(journal.lines,
                  (std::vector<std::string>{"GameStateChange:Finish", "OnGameSuccess"}));
    }
}

// What a runner sees of the ladder: each block is a cube standing on the
// track, its trigger is the cube it shows, its number sits on the face turned
// to the runner, and its money waits hidden inside it until it breaks.
TEST(EndLine, BlocksStandOnTheTrackWithTheirNumberInFrontAndTheirMoneyInside) {
    TrackFixture f;
    engine::SceneObject& ladder = f.Place("Track/FinishLadder", {0, 0, 30});
    f.h.Step();
    int blocks = 0;
    for (int r = 1; r <= 6; ++r)
        for (auto& item : Row(ladder, r)._items) {
            SCOPED_TRACE(item->GetName() + " of row " + std::to_string(r));
            ++blocks;
            engine::Transform& t = item->GetTransform();
            const engine::Vector3 centre = t.Position();
            const engine::Vector3 half = t.LossyScale() * 0.5f;  // the unit cube it draws
            EXPECT_NEAR(centre.y - half.y, 0, 1e-4) << "stands on the track";
            auto* trigger = item->GetComponent<engine::BoxCollider>();
            ASSERT_TRUE(trigger);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(trigger->size[axis] * t.LossyScale()[axis], half[axis] * 2, 1e-4);

            engine::Transform& number = item->GetComponent<EndLineItem>()->_text->GetTransform();
            EXPECT_LT(number.Position().z, centre.z - half.z) << "in front of the near face";
            EXPECT_GT(number.Position().z, centre.z - half.z - 0.1f);
            EXPECT_NEAR(number.LossyScale().x, 1, 1e-4) << "the number's size is its own";

            engine::SceneObject& deck = *item->GetComponent<EndLineItem>()->moneyDeck;
            EXPECT_NEAR(deck.GetTransform().LossyScale().x, 1, 1e-4);
            int coins = 0;
            for (auto& coin : deck.Children()) {
                engine::Transform* disc = coin->GetTransform().Find("Coin");
                ASSERT_TRUE(disc);
                ++coins;
                // The disc faces the runner: its radius lies across x and y.
                const float radius = 0.5f * disc->LossyScale().x;
                const engine::Vector3 at = disc->Position();
                EXPECT_LE(std::abs(at.x - centre.x) + radius, half.x);
                EXPECT_LE(std::abs(at.y - centre.y) + radius, half.y);
                EXPECT_LE(std::abs(at.z - centre.z), half.z);
            }
            EXPECT_GT(coins, 0);
        }
    EXPECT_EQ(blocks, 18);
}

TEST(EndLineItem, LosesWholeDamageAndBreaksDroppingItsDeck) {
    struct Case {
        const char* name;
        const char* templ;
        int power;
        int health;
        int arrows;
        std::vector<int> healths;
        bool broken;
    };
    // Damage by power level in the test tables: level 1 = 2 (2.9 truncates the same way).
    const Case cases[] = {
        {"damage 2 on 10 breaks on the fifth", "Track/Arrow", 1, 10, 5, {8, 6, 4, 2, -1}, true},
        {"damage below 1 never breaks it", "Track/SoldierArrow", 0, 3, 4, {3, 3, 3, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f(c.power);
        engine::SceneObject& ladder = f.Place("Track/FinishLadder", {0, 0, 30});
        EndLine& row = Row(ladder, 1);
        row._health = c.health;
        row.SetEnabled(false);
        row.SetEnabled(true);
        f.h.Step();
        auto* block = row._items[1]->GetComponent<EndLineItem>();
        engine::Ref<engine::SceneObject> obj(block->Owner());
        engine::Ref<engine::SceneObject> deck(*block->moneyDeck);
        std::vector<int> healths;
        for (int i = 0; i < c.arrows; ++i) {
            EXPECT_TRUE(f.Shoot(30, c.templ, 0, 1.2f));
            // -1: the block broke and is gone.
            healths.push_back(obj ? block->_health : -1);
            if (obj) {
                EXPECT_EQ(block->_text->GetText(), std::to_string(block->_health));
            }
        }
        EXPECT_EQ(healths, c.healths);
        EXPECT_EQ(!obj, c.broken);
        ASSERT_TRUE(deck);
        EXPECT_EQ(deck->GetParent() == nullptr, c.broken);
        EXPECT_EQ(!deck->GetComponent<engine::Rigidbody>()->isKinematic, c.broken);
        EXPECT_EQ(deck->GetComponent<engine::Collider>()->IsEnabled(), c.broken);
    }
}

TEST(EndLineItem, ABrokenBlockTouchedDoesNotEndTheLevel) {
    TrackFixture f(9);
    engine::SceneObject& ladder = f.Place("Track/FinishLadder", {0, 0, 30});
    f.h.Step();
    auto* block = Row(ladder, 1)._items[1]->GetComponent<EndLineItem>();
    block->SetHealth(1);
    EXPECT_TRUE(f.Shoot(30, "Track/Arrow", 0, 1.2f));
    tracktest::TrackJournal journal;
    f.Player({0, 0, 28.65f}, 0.4f);
    // The blocks beside it still stand but are out of reach of a player in the middle lane.
    EXPECT_EQ(journal.lines, std::vector<std::string>{});
}

// Every standing block the player touches ends the level again: the screens
// that follow take the repeat.
TEST(EndLineItem, EachStandingBlockTouchedRaisesTheFinishAgain) {
    TrackFixture f;
    engine::SceneObject& ladder = f.Place("Track/FinishLadder", {0, 0, 30});
    f.h.Step();
    tracktest::TrackJournal journal;
    // Wide enough to touch all three blocks of the first row.
    engine::SceneObject& player = f.Player({0, 0, 10}, 0.4f);
    player.GetComponent<engine::BoxCollider>()->size.x = 7;
    f.MovePlayer(player, {0, 0, 28.65f});
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"GameStateChange:Finish", "OnGameSuccess",
                                                       "GameStateChange:Finish", "OnGameSuccess",
                                                       "GameStateChange:Finish", "OnGameSuccess"}));
    EXPECT_EQ(GameSave::Instance()->GetHighScore(), 1);
    (void)ladder;
}
