// Every authored track template builds and wakes without a data error or a
// logged error, with the components its objects need.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/level/EndLine.h"
#include "game/level/GateController.h"
#include "game/level/GlassWall.h"
#include "game/level/MoneyController.h"
#include "game/level/ObstacleController.h"
#include "game/level/PowerCart.h"
#include "game/level/PrizeAnim.h"
#include "game/level/QuiverCollectableController.h"
#include "game/level/QuiverWallController.h"
#include "game/player/ArrowItemController.h"

using namespace Arvelle::core;

// The templates share one scene and earlier instances are not cleared away, so later ones wake
// beside them. The log checks at the end therefore cover the whole run.
TEST(TrackTemplates, EveryTemplateBuildsAndWakesCleanly) {
    struct Case {
        const char* path;
        const char* tag;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // judge by the object alone.
        bool (*has)(engine::SceneObject&);
    };
    // The check ranges from a component being present to a flag or a count, such as 5 arrows on
    // the glass wall and 6 rows on the ladder. The last two templates have no required component:
    // they need to build, carry their tag and log no errors.
    const Case cases[] = {
        {"Track/Arrow", "Arrow",
         [](engine::SceneObject& o) { return !!o.GetComponent<ArrowController>(); }},
        {"Track/SoldierArrow", "Arrow",
         [](engine::SceneObject& o) { return o.GetComponent<ArrowController>()->_soldierArrow; }},
        {"Track/EnemyArrow", "EnemyArrow",
         [](engine::SceneObject& o) { return o.GetComponent<ArrowController>()->_enemyArrow; }},
        {"Track/ArrowItem", "Untagged",
         [](engine::SceneObject& o) { return !!o.GetComponent<ArrowItemController>(); }},
        {"Track/Gate", "Gate",
         [](engine::SceneObject& o) { return !!o.GetComponent<GateController>(); }},
        {"Track/GlassWall", "Untagged",
         [](engine::SceneObject& o) { return o.GetComponent<GlassWall>()->arrowList.size() == 5; }},
        {"Track/Quiver", "Quivery",
         [](engine::SceneObject& o) {
             // The quiver needs both components on the same object, because it first collects
             // arrows and then travels on as an item.
             return o.GetComponent<QuiverCollectableController>() &&
                    o.GetComponent<ArrowItemController>();
         }},
        {"Track/QuiverWall", "QuiverWall",
         [](engine::SceneObject& o) { return !!o.GetComponent<QuiverWallController>(); }},
        {"Track/PowerCart", "Untagged",
         [](engine::SceneObject& o) { return !!o.GetComponent<PowerCart>(); }},
        {"Track/Money", "Untagged",
         [](engine::SceneObject& o) { return !!o.GetComponent<MoneyController>(); }},
        {"Track/FinishLadder", "Untagged",
         [](engine::SceneObject& o) { return o.GetComponentsInChildren<EndLine>().size() == 6; }},
        {"Track/Obstacle", "Obstacle",
         [](engine::SceneObject& o) { return !!o.GetComponent<ObstacleController>(); }},
        {"Track/Prize", "Untagged",
         [](engine::SceneObject& o) { return !!o.GetComponent<PrizeAnim>(); }},
        {"Track/WallArrow", "Untagged", [](engine::SceneObject&) { return true; }},
        {"Track/Effects/Hit", "Untagged", [](engine::SceneObject&) { return true; }},
    };
    // The managers are running before the first template wakes, as the track's objects expect in
    // the game.
    tracktest::TrackFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto* t = engine::Resources::Load<engine::Template>(c.path);
        // Stops the test here, because the next line dereferences the template.
        ASSERT_NE(t, nullptr);
        engine::SceneObject& o = engine::Instantiate(*t);
        // Two frames let the object start and update, so errors from those stages are logged too
        // and the tag is read from a running object.
        f.h.Step(2);
        EXPECT_EQ(o.GetTag(), c.tag);
        EXPECT_TRUE(c.has(o));
    }
    // The path trace has ended by now, so a failure here does not name the template; the log
    // itself has to tell. Errors logged while the fixture booted count as well.
    EXPECT_EQ(f.h.Logs().Count(engine::LogType::Error), 0u);
    EXPECT_EQ(f.h.Logs().Count(engine::LogType::Exception), 0u);
}
