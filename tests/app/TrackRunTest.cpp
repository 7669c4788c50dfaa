// The test track scene played headless from start to finish by its scripted
// runner: the log and the save file show every kind of track object at work.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "engine/base/DataFile.h"

using apptest::ProgramRun;

TEST(TrackRun, AStraightRunChangesGatesBreaksBarriersCollectsPaysAndFinishes) {
    ProgramRun p;
    auto r = p.Run({"--headless", "--scene", "Track", "--data-dir", "data", "--cache-dir", "cache",
                    "--seconds", "40"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const char* lines[] = {
        "Track:gate MoneyGate Money now 4",   // arrows raise a gate
        "Track:passed gate MoneyGate Money",  // and the runner takes it
        "Track:glass wall GlassWall broken",
        "Track:lock of LockedGate broken",
        "Track:planks of PlankGate broken",
        "Track:collected 1 arrows",     // a glass wall's arrow at the quiver wall
        "Track:power up",               // the power gate
        "Track:shot mode TripleShoot",  // the filled cart
        "Track:finish block Row1/Block0 broken",
        "Track:state FinishRun",
        "Track:state Finish",
        "Track:level finished",
    };
    for (const char* line : lines) EXPECT_NE(r.err.find(line), std::string::npos) << line;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    // The money of the gate, the pickups and the broken blocks' decks, and the
    // row where the level ended, are in the save file.
    const engine::Json save = engine::Json::parse(p.Read("data/LoomSave/GameData.json"));
    EXPECT_GT(save.value("currency", 0), 100);
    EXPECT_GE(save.value("highScoreIndex", 0), 2);
}
