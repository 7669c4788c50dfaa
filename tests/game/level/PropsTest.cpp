// Obstacles and the small moving props of the track.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "game/level/CanvasRotation.h"
#include "game/level/ObjeMove.h"
#include "game/level/ObstacleController.h"
#include "game/level/PaletteController.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;

// The first contact leaves health at 1, the quick return is ignored, and the return after the wait
// takes the last point. The player has to leave before each return, because a bump needs a new
// contact.
TEST(ObstacleController, BreaksAfterItsBumpsWithACooldownBetween) {
    TrackFixture f;
    engine::SceneObject& o = f.Place("Track/Obstacle", {0, 0, 10});
    auto* obstacle = o.GetComponent<ObstacleController>();
    f.h.Step();
    engine::SceneObject& player = f.Player({0, 0, 10});
    EXPECT_EQ(obstacle->health, 1);
    // Out and back in within 0.2 s: ignored.
    f.MovePlayer(player, {0, 0, 20});
    f.MovePlayer(player, {0, 0, 10});
    EXPECT_EQ(obstacle->health, 1);
    f.MovePlayer(player, {0, 0, 20});
    // The wait is spent outside the obstacle, so the next move is both a new contact and past the
    // cooldown.
    f.h.StepSeconds(0.2);
    f.MovePlayer(player, {0, 0, 10});
    EXPECT_EQ(obstacle->health, 0);
    // The obstacle is switched off and not destroyed, so o can still be read here.
    EXPECT_FALSE(o.IsActiveSelf());
    EXPECT_NE(engine::SceneObject::Find("Poof"), nullptr);
}

// One leg from the start to the full distance takes 2 / speed seconds, and a second leg leads back
// to the start: at speed 2 the mover is at x = 2 after 1 s and at 0 after 2 s. A speed of 0 or
// below never moves it.
TEST(ObjeMove, SwaysItsDistanceEachWayOrStandsStill) {
    struct Case {
        float distance, speed;
        bool right;
        float atEnd;  // x after 2 / speed seconds
    };
    const Case cases[] = {
        {3, 1, true, 3}, {3, 1, false, -3}, {2, 2, true, 2}, {3, 0, true, 0}, {3, -1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " at " + std::to_string(c.speed));
        TrackFixture f;
        engine::SceneObject& o = f.h.Instantiate(R"({ "name": "Mover" })");
        auto& move = o.AddComponent<ObjeMove>();
        move._moveDistance = c.distance;
        move._speed = c.speed;
        move._right = c.right;
        f.h.Step();
        // Standing movers have no leg of their own, and a speed of 0 can't be divided by, so they
        // are watched for 2 s.
        const double leg = c.speed > 0 ? 2 / c.speed : 2;
        f.h.StepSeconds(leg);
        EXPECT_NEAR(o.GetTransform().Position().x, c.atEnd, 0.05);
        f.h.StepSeconds(leg);
        EXPECT_NEAR(o.GetTransform().Position().x, 0, 0.05);
    }
}

TEST(PaletteController, ScrollsTheListAndTheSingleMaterialThreeTimesFaster) {
    TrackFixture f;
    // Both materials must be registered before the palette is created, because its JSON refers to
    // them by these names. The references kept here let the test read the offsets the controller
    // writes.
    auto& list = static_cast<engine::Material&>(
        engine::Resources::Add("TrackTests/A", std::make_unique<engine::Material>()));
    auto& single = static_cast<engine::Material&>(
        engine::Resources::Add("TrackTests/B", std::make_unique<engine::Material>()));
    engine::SceneObject& o = f.h.Instantiate(R"({ "name": "Palette",
        "components": [ { "type": "PaletteController", "_paletteMaterials": [ "TrackTests/A" ],
                          "_paletteMaterial": "TrackTests/B" } ] })");
    f.h.StepSeconds(1.0);
    // In one second the list material moves by 2 and the single one by 6. The tolerance grows by
    // the same factor of three, since an error in time does too.
    EXPECT_NEAR(list.GetFloat(PaletteController::kOffset), 2, 0.05);
    EXPECT_NEAR(single.GetFloat(PaletteController::kOffset), 6, 0.15);
    o.GetComponent<PaletteController>()->SetEnabled(false);
    // The fallback of -1 tells an offset that was set back to 0 from one that is not there at all.
    EXPECT_EQ(list.GetFloat(PaletteController::kOffset, -1), 0);
    EXPECT_EQ(single.GetFloat(PaletteController::kOffset, -1), 0);
}

// The parent turns about two axes in every frame, so the upright child only passes if it corrects
// its world rotation each time. A tilt set once would be carried away by the parent.
TEST(CanvasRotation, UprightModeHoldsTheWorldTiltAndSpinModeTurnsSteadily) {
    TrackFixture f;
    engine::SceneObject& parent = f.h.Instantiate(R"({ "name": "Parent",
        "components": [ { "type": "DestroyDelay" } ],
        "children": [ { "name": "Upright", "components": [ { "type": "CanvasRotation" } ] },
                      { "name": "Spin", "components": [ { "type": "CanvasRotation", "_ui": true } ] } ] })");
    engine::Transform& upright = *parent.GetTransform().Find("Upright");
    engine::Transform& spin = *parent.GetTransform().Find("Spin");
    for (int i = 0; i < 5; ++i) {
        parent.GetTransform().Rotate({0, 17, 9});
        f.h.Step();
        const engine::Vector3 e = upright.EulerAngles();
        EXPECT_NEAR(e.x, 6, 0.01);
        EXPECT_NEAR(std::fmod(e.y + 360, 360), 0, 0.01);
    }
    // The local angle is read, so the turns already made by the parent don't count.
    const float before = spin.LocalEulerAngles().z;
    f.h.StepSeconds(1.0);
    // The angle falls as it spins, so the difference is positive unless the reading wraps past 0:
    // from 10 to 325 gives -315, and adding 360 restores the 45.
    float turned = before - spin.LocalEulerAngles().z;
    while (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 45, 1.5);
}
