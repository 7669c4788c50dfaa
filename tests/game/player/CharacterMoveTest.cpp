#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/player/CharacterMove.h"

using namespace Arvelle::core;
using runnertest::Raise;
using runnertest::RunnerFixture;

namespace {

std::string Runner(float minX = -2.5f, float maxX = 2.5f) {
    return R"({ "name": "Player", "tag": "Player", "components": [
        { "type": "CharacterMove", "speed": 10, "minXPosition": )" +
           std::to_string(minX) + R"(, "maxXPosition": )" + std::to_string(maxX) + " } ] }";
}

engine::Transform& PlayerTransform() {
    return engine::SceneObject::Find("Player")->GetTransform();
}

CharacterMove& Move() {
    return *engine::SceneObject::Find("Player")->GetComponent<CharacterMove>();
}

// Drags from `from` to `to` (screen fractions) in `steps` frames.
void Drag(engine::Harness& h, float from, float to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        h.PointerMove(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps), 0.3f);
        h.Step();
    }
}

}  // namespace

TEST(CharacterMove, ForwardSpeedFollowsThePhase) {
    struct Case {
        GameState phase;
        float speed;
    };
    // From a Run at speed 10; Start and FireStop keep the speed in force.
    const Case cases[] = {
        {GameState::Run, 10},   {GameState::SimulationRun, 10}, {GameState::FinishRun, 10},
        {GameState::Slow, 7},   {GameState::Fast, 15},          {GameState::SimulationFast, 30},
        {GameState::Finish, 0}, {GameState::FireStop, 10},      {GameState::Start, 10},
    };
    RunnerFixture f(Runner());
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumNames<GameState>::Get()[static_cast<size_t>(c.phase)]);
        Raise(GameState::Run);
        Raise(c.phase);
        EXPECT_FLOAT_EQ(Move().CurrentSpeed(), c.speed);
    }
    // In a FireStop entered from a fast zone the fast speed goes on.
    Raise(GameState::Fast);
    Raise(GameState::FireStop);
    EXPECT_FLOAT_EQ(Move().CurrentSpeed(), 15);
}

TEST(CharacterMove, StandsBeforeTheRunAndAfterTheFinishAndRunsForwardBetween) {
    RunnerFixture f(Runner());
    f.h.StepSeconds(1);
    EXPECT_FLOAT_EQ(PlayerTransform().Position().z, 0);
    f.h.PointerDown(0.9f, 0.5f);  // no steering while standing
    f.h.Step(5);
    f.h.PointerUp();
    EXPECT_FLOAT_EQ(PlayerTransform().Position().x, 0);

    Raise(GameState::Run);
    f.h.StepSeconds(1);
    EXPECT_NEAR(PlayerTransform().Position().z, 10, 0.2f);
    Raise(GameState::Finish);
    const float z = PlayerTransform().Position().z;
    f.h.StepSeconds(1);
    EXPECT_FLOAT_EQ(PlayerTransform().Position().z, z);
}

TEST(CharacterMove, DragSteersSidewaysWithinTheBounds) {
    struct Case {
        const char* name;
        float minX, maxX;
        float from, to;
        float x;
    };
    // The first frame of motion re-anchors the drag (its direction flag
    // starts pointing the other way), so a drag loses its first step.
    const Case cases[] = {
        {"full width, default bounds", -2.5f, 2.5f, 0.0f, 1.0f, 2.5f},
        {"full width, wide bounds", -20, 20, 0.0f, 1.0f, 15 * 0.99f},
        {"half width to the left", -20, 20, 1.0f, 0.5f, -7.5f * 0.98f},
        {"right past the bound", -2.5f, 2.5f, 0.5f, 1.0f, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerFixture f(Runner(c.minX, c.maxX));
        Raise(GameState::Run);
        f.h.PointerDown(c.from, 0.3f);
        f.h.Step();
        const int steps = c.from == 1.0f ? 50 : 100;
        Drag(f.h, c.from, c.to, steps);
        EXPECT_NEAR(PlayerTransform().Position().x, c.x, 1e-3f);
        EXPECT_EQ(Move().CharacterState(), CharacterMove::ECharacterState::Input);
        f.h.PointerUp();
        f.h.Step();
        EXPECT_EQ(Move().CharacterState(), CharacterMove::ECharacterState::NoInput);
    }
}

TEST(CharacterMove, HoldingStillOrPressingAgainNeverJumps) {
    RunnerFixture f(Runner(-20, 20));
    Raise(GameState::Run);
    f.h.PointerDown(0.2f, 0.3f);
    f.h.Step();
    Drag(f.h, 0.2f, 0.6f, 40);
    const float x = PlayerTransform().Position().x;
    f.h.Step(30);  // held without moving
    EXPECT_FLOAT_EQ(PlayerTransform().Position().x, x);

    f.h.PointerUp();
    f.h.Step();
    f.h.PointerMove(0.9f, 0.3f);
    f.h.PointerDown(0.9f, 0.3f);  // a new press elsewhere anchors where the character is
    f.h.Step(3);
    EXPECT_FLOAT_EQ(PlayerTransform().Position().x, x);
}

TEST(CharacterMove, WayBackFromTheBoundMovesAtOnce) {
    RunnerFixture f(Runner());
    Raise(GameState::Run);
    f.h.PointerDown(0.5f, 0.3f);
    f.h.Step();
    Drag(f.h, 0.5f, 1.0f, 50);  // far past the right bound
    ASSERT_FLOAT_EQ(PlayerTransform().Position().x, 2.5f);
    Drag(f.h, 1.0f, 0.9f, 10);  // the first step back re-anchors, the rest moves
    EXPECT_NEAR(PlayerTransform().Position().x, 2.5f - 15 * 0.09f, 1e-3f);
}

TEST(CharacterMove, ObstacleThrowsBackAndRecoversToTheBaseSpeedWhateverThePhase) {
    RunnerFixture f(Runner());
    runnertest::RunnerJournal journal;
    Raise(GameState::Fast);
    GameEvents::Obstacle.Invoke();
    EXPECT_FLOAT_EQ(Move().CurrentSpeed(), -25);
    f.h.Step();
    const float z = PlayerTransform().Position().z;
    f.h.StepSeconds(0.2);
    EXPECT_LT(PlayerTransform().Position().z, z);  // pushed back
    Raise(GameState::Slow);                        // has no effect during the recovery
    f.h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Move().CurrentSpeed(), 10);
}
