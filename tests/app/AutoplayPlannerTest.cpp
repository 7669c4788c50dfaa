// The autoplay's choices, without a scene: the lane it heads for given the
// things ahead on the track, and the upgrade it buys given the prices.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/AutoplayPlanner.h"

using app::Autoplay;
using app::AutoplayPlanner;
using app::TrackThing;
using Arvelle::core::StatType;
using K = TrackThing::Kind;

namespace {

// The defaults let obstacles and quivers leave out value and worth.
TrackThing Thing(K kind, float x, float z, float halfWidth, float value = 0, float worth = 1) {
    TrackThing t;
    t.kind = kind;
    t.x = x;
    t.z = z;
    t.halfWidth = halfWidth;
    t.value = value;
    t.worth = worth;
    return t;
}

}  // namespace

// Each case gives a range for the target instead of one exact lane, so the planner may pick any
// lane in it.
TEST(AutoplayPlanner, HeadsForWhatHelpsAndAwayFromWhatHarms) {
    struct Case {
        const char* name;
        std::vector<TrackThing> things;
        float x;  // where the character stands (z = 0)
        float minTarget, maxTarget;
    };
    // A gate at 1.25 with half width 1.2 covers 0.05 to 2.45, and its partner at -1.25 covers
    // -2.45 to -0.05. Just 0.1 lies between them, so a character near the middle can touch both.
    // That is why the case starting at -0.2 wants at least 0.35, well inside the positive gate. In
    // the stat gate case, 3 at a worth of 20 comes to 60, against 30 at a worth of 1, so the left
    // side has to win.
    const Case cases[] = {
        {"a positive gate beside a negative one",
         {Thing(K::Gate, -1.25f, 20, 1.2f, -3), Thing(K::Gate, 1.25f, 20, 1.2f, 4)},
         -1.25f,
         0.5f,
         2.5f},
        {"the negative gate of a pair is left even when standing in it",
         {Thing(K::Gate, 1.25f, 10, 1.2f, -1), Thing(K::Gate, -1.25f, 10, 1.2f, 1)},
         1.25f,
         -2.5f,
         -0.45f},
        {"an obstacle straight ahead is passed beside it",
         {Thing(K::Obstacle, 0, 15, 1.5f)},
         0,
         -2.5f,
         2.5f},
        {"money beside the lane is picked up", {Thing(K::Money, 2, 12, 0.6f, 25)}, 0, 1.0f, 2.5f},
        {"money behind an obstacle is not worth the bump",
         {Thing(K::Money, 0, 12, 0.6f, 25), Thing(K::Obstacle, 0, 10, 1.5f)},
         0,
         -2.5f,
         2.5f},
        {"a stat gate worth more per unit beats more money",
         {Thing(K::Gate, -1.25f, 20, 1.2f, 3, 20), Thing(K::Gate, 1.25f, 20, 1.2f, 30, 1)},
         0,
         -2.5f,
         -0.35f},
        {"a lane touching both gates of a pair counts the worse one",
         {Thing(K::Gate, -1.25f, 20, 1.2f, -2), Thing(K::Gate, 1.25f, 20, 1.2f, 2)},
         -0.2f,
         0.35f,
         2.5f},
        {"a far better gate behind an obstacle loses to a near one",
         {Thing(K::Gate, 1.25f, 30, 1.2f, 50), Thing(K::Obstacle, 1.25f, 8, 1.5f),
          Thing(K::Gate, -1.25f, 12, 1.2f, 5)},
         0,
         -2.5f,
         -0.05f},
        {"a quiver ahead is lined up for the bow",
         {Thing(K::Quiver, -1.5f, 20, 0.6f)},
         0,
         -2.0f,
         -1.0f},
    };
    const AutoplayPlanner::Track track;
    for (const Case& c : cases) {
        // The character stands at z = 0, so a thing's z is also its distance ahead. Its x is
        // passed a second time as the last argument.
        const float target = AutoplayPlanner::TargetX(track, c.things, c.x, 0, c.x);
        EXPECT_GE(target, c.minTarget) << c.name;
        EXPECT_LE(target, c.maxTarget) << c.name;
        // The range alone can't tell this: for the obstacle at 0 it runs from -2.5 to 2.5 and
        // would accept staying in front of it. The target has to be at least 1.5 plus the
        // character's half width away to either side.
        if (c.things.size() == 1 && c.things[0].kind == K::Obstacle) {
            // Clear of the obstacle's width and the character's own.
            EXPECT_GE(std::fabs(target - c.things[0].x), 1.5f + track.halfWidth) << c.name;
        }
    }
}

TEST(AutoplayPlanner, StaysPutWhenNothingIsAheadOrTheLanesAreEqual) {
    const AutoplayPlanner::Track track;
    // Nothing within reach: the character keeps its lane.
    const std::vector<TrackThing> farAway = {
        Thing(K::Gate, 2, AutoplayPlanner::kHorizon + 5, 1.2f, 10),
        Thing(K::Obstacle, 0.5f, -5, 1.5f)};  // already behind
    // The gate lies 5 beyond the horizon and the obstacle 5 behind the character. The obstacle is
    // centred on the character's own lane, so counting it would force a move.
    EXPECT_FLOAT_EQ(AutoplayPlanner::TargetX(track, farAway, 0.5f, 0, 0.5f), 0.5f);
    // A wide gate the character already stands in: no reason to move.
    const std::vector<TrackThing> wide = {Thing(K::Gate, 0, 15, 2.5f, 6)};
    // The gate covers -2.5 to 2.5, so at -1 the character gains nothing by moving, and a tie
    // between lanes has to keep the present one.
    EXPECT_FLOAT_EQ(AutoplayPlanner::TargetX(track, wide, -1, 0, -1), -1);
    // The answer never leaves the character's bounds.
    const std::vector<TrackThing> outside = {Thing(K::Money, 6, 10, 0.6f, 100)};
    // The money covers 5.4 to 6.6 and its value of 100 pulls to the right; the upper bound still
    // has to hold.
    EXPECT_LE(AutoplayPlanner::TargetX(track, outside, 0, 0, 0), track.maxX);
}

// The choice weighs price against the kind of stat: at equal prices of 100 power wins, but at 300
// it loses to range at 100.
TEST(AutoplayUpgrades, BuysTheCheapestAffordableStatForItsWeight) {
    struct Case {
        const char* name;
        // An offer holds the stat, its price and whether it can be afforded.
        std::vector<Autoplay::Offer> offers;
        // NONE means that nothing is bought.
        StatType expected;
    };
    // The last case marks its offer affordable although the price is -1, so the flag alone must
    // not be enough to buy. In the case before it, income at 150 is chosen over a cheaper power at
    // 100 that can't be afforded.
    const Case cases[] = {
        {"nothing affordable",
         {{StatType::ATTACK_POWER, 100, false}, {StatType::ATTACK_SPEED, 100, false}},
         StatType::NONE},
        {"equal prices: the weightiest stat",
         {{StatType::ATTACK_RANGE, 100, true},
          {StatType::ATTACK_SPEED, 100, true},
          {StatType::ATTACK_POWER, 100, true},
          {StatType::ATTACK_INCOME, 100, true}},
         StatType::ATTACK_POWER},
        {"a dearer power loses to a cheap range",
         {{StatType::ATTACK_POWER, 300, true}, {StatType::ATTACK_RANGE, 100, true}},
         StatType::ATTACK_RANGE},
        {"only the affordable one counts",
         {{StatType::ATTACK_POWER, 100, false}, {StatType::ATTACK_INCOME, 150, true}},
         StatType::ATTACK_INCOME},
        {"a stat without a price list is never bought",
         {{StatType::ATTACK_DAMAGE, -1, true}},
         StatType::NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(Autoplay::ChooseUpgrade(c.offers), c.expected) << c.name;
}
