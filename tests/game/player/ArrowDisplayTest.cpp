// The bow's arrows between shots and the model switcher follow the saved
// power level, the shot mode and the phase.
#include <gtest/gtest.h>

#include "../level/TrackFixture.h"
#include "engine/core/Transform.h"
#include "game/core/GameSave.h"
#include "game/player/ArrowLevel.h"
#include "game/player/ArrowVisible.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;

namespace {
// The bow and its children start inactive, so a child found active later was switched on by the
// component under test, not by the scene. The effect sits among the models as a sibling, which is
// why counts have to leave it out by name.
const char* kBow = R"({ "name": "Bow", "active": false,
    "components": [ { "type": "ArrowVisible", "_firePartical": { "ref": "Fire" },
                      "_arrowList": [ { "ref": "M0" }, { "ref": "M1" }, { "ref": "M2" } ] } ],
    "children": [ { "name": "M0", "active": false }, { "name": "M1", "active": false },
                  { "name": "M2", "active": false }, { "name": "Fire", "active": false } ] })";

// IsActiveSelf reads the child's own flag, so the count does not depend on whether the bow itself
// is on. Copies count as well as the model: a triple shot gives 3.
int ShownCount(engine::SceneObject& bow) {
    int n = 0;
    for (auto& c : bow.Children())
        if (c->IsActiveSelf() && c->GetName() != "Fire") ++n;
    return n;
}
}  // namespace

TEST(ArrowVisible, ShowsTheLevelModelWithCopiesForTheShotMode) {
    struct Case {
        const char* name;
        int power;
        ShotState shot;
        GameState state;
        int shown;
        bool fire;
        const char* model;
    };
    // The power level indexes the model list, and 7 is past its three entries, so the last one,
    // M2, is expected. The two simulation rows ask for a triple and a power shot but expect one
    // arrow and no effect, since that phase overrides the mode.
    const Case cases[] = {
        {"simple", 1, ShotState::SimpleShot, GameState::Run, 1, false, "M1"},
        {"double", 1, ShotState::DoubleShot, GameState::Run, 2, false, "M1"},
        {"triple", 2, ShotState::TripleShoot, GameState::Run, 3, false, "M2"},
        {"power", 0, ShotState::PowerShot, GameState::Run, 1, true, "M0"},
        {"triple in the simulation", 2, ShotState::TripleShoot, GameState::SimulationRun, 1, false,
         "M2"},
        {"power in the simulation", 2, ShotState::PowerShot, GameState::SimulationRun, 1, false,
         "M2"},
        {"saved level past the models", 7, ShotState::SimpleShot, GameState::Run, 1, false, "M2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f(c.power);
        TrackFixture::Shot(c.shot);
        TrackFixture::State(c.state);
        engine::SceneObject& bow = f.h.Instantiate(kBow);
        // Mode and phase are set while the bow is off, and no frame is stepped before the checks,
        // so the display must be complete when SetActive returns.
        bow.SetActive(true);
        EXPECT_EQ(ShownCount(bow), c.shown);
        EXPECT_TRUE(bow.GetTransform().Find(c.model)->Owner().IsActiveSelf());
        EXPECT_EQ(bow.GetTransform().Find("Fire")->Owner().IsActiveSelf(), c.fire);
    }
}

TEST(ArrowVisible, CopiesDoNotPileUpAcrossEnables) {
    TrackFixture f;
    TrackFixture::Shot(ShotState::TripleShoot);
    engine::SceneObject& bow = f.h.Instantiate(kBow);
    // A triple shot adds two copies to the model, so five rounds without cleanup would leave 4 + 5
    // * 2 = 14 children instead of 4.
    for (int i = 0; i < 5; ++i) {
        bow.SetActive(true);
        f.h.Step();
        bow.SetActive(false);
        f.h.Step();
    }
    // Three models and the effect, no leftovers.
    EXPECT_EQ(bow.Children().size(), 4u);
    bow.SetActive(true);
    EXPECT_EQ(ShownCount(bow), 3);
}

TEST(ArrowLevel, FollowsTheSavedPowerLevelWithinItsModels) {
    TrackFixture f;
    engine::SceneObject& o = f.h.Instantiate(R"({ "name": "Models",
        "components": [ { "type": "ArrowLevel", "arrows": [ { "ref": "A" }, { "ref": "B" }, { "ref": "C" } ] } ],
        "children": [ { "name": "A", "active": false }, { "name": "B", "active": false },
                      { "name": "C", "active": false } ] })");
    // Joining the names catches two models on at once ("AB") and none at all (""), not just the
    // wrong one.
    auto shown = [&] {
        std::string s;
        for (auto& c : o.Children())
            if (c->IsActiveSelf()) s += c->GetName();
        return s;
    };
    f.h.Step();
    EXPECT_EQ(shown(), "A");
    const std::pair<int, const char*> steps[] = {{1, "B"}, {2, "C"}, {9, "C"}, {0, "A"}, {-3, "A"}};
    for (auto [level, model] : steps) {
        // The level is written straight into the save and no event is raised, so the component
        // must notice it within one frame. 9 stays on the last model and -3 on the first.
        f.data->powerLevel = level;
        f.h.Step();
        EXPECT_EQ(shown(), model) << level;
    }
}
