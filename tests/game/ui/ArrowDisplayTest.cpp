/*
 * Follows the arrow display through the phases of a run by raising the game's events directly.
 * Counts announced during Run are remembered but not shown; entering SimulationRun shows the
 * quiver, the text and the models, and SimulationFast hides them again and brings the power text
 * back. The helpers read the scene by path, so they depend on the names in the scene text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "engine/ui/RichText.h"
#include "game/core/GameEvents.h"
#include "game/ui/ArrowDisplay.h"

using namespace Arvelle::core;
using screentest::At;

namespace {

// A quiver with three arrow models, the power text shown.
const char* kCharacter = R"(
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"name": "Player", "components": [{"type": "ArrowDisplay", "arrowText": {"ref": "Count"},
        "quivery": {"ref": "Quiver"}, "arrows": [{"ref": "Quiver/A0"}, {"ref": "Quiver/A1"}, {"ref": "Quiver/A2"}],
        "poof": {"ref": "Poof"}, "powerText": {"ref": "Power"}}],
     "children": [
        {"name": "Count", "components": [{"type": "RichText", "text": "authored"}]},
        {"name": "Quiver", "active": false, "children": [
            {"name": "A0", "active": false}, {"name": "A1", "active": false}, {"name": "A2", "active": false}]},
        {"name": "Poof", "active": false},
        {"name": "Power"}]})";

void Count(int n) {
    GameEvents::GetArrowCountRequest.Invoke(n);
}
void State(GameState s) {
    GameEvents::GameStateChange.Invoke(s);
}
std::string Text() {
    return At("Player/Count").GetComponent<engine::RichText>()->GetText();
}
// One digit per model in list order, read from each model's own active flag: "110" means the first
// two are on.
std::string Models() {
    std::string shown;
    for (int i = 0; i < 3; ++i)
        shown += At("Player/Quiver/A" + std::to_string(i)).IsActiveSelf() ? '1' : '0';
    return shown;
}

}  // namespace

TEST(ArrowDisplay, ShowsTheQuiverCountDuringTheSimulation) {
    struct Case {
        const char* name;
        int countInRun;         // announced during Run
        int countInSimulation;  // announced after SimulationRun began, -1 for none
        const char* text;
        const char* models;
    };
    // The models are set when the simulation begins and stay as they are: after one shot of three
    // the text says 2 while the models remain "111". Five arrows light just the three models there
    // are, and an empty bow shows no text rather than a 0.
    const Case cases[] = {
        {"three arrows", 3, -1, "3", "111"},
        {"two arrows", 2, -1, "2", "110"},
        {"one shot later", 3, 2, "2", "111"},
        {"empty bow", 0, -1, "", "000"},
        {"more arrows than models", 5, -1, "5", "111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screentest::ScreenFixture f(kCharacter);
        EXPECT_EQ(Text(), "");  // cleared when enabled
        State(GameState::Run);
        Count(c.countInRun);
        EXPECT_EQ(Text(), "");  // outside the simulation only remembered
        State(GameState::SimulationRun);
        // A later count must reach the text at once, without a step in between.
        if (c.countInSimulation >= 0) Count(c.countInSimulation);
        EXPECT_EQ(Text(), c.text);
        EXPECT_TRUE(At("Player/Quiver").IsActiveSelf());
        EXPECT_TRUE(At("Player/Poof").IsActiveSelf());
        EXPECT_FALSE(At("Player/Power").IsActiveSelf());
        EXPECT_EQ(Models(), c.models);

        State(GameState::SimulationFast);
        EXPECT_EQ(Text(), "");
        EXPECT_FALSE(At("Player/Quiver").IsActiveSelf());
        EXPECT_EQ(Models(), "000");
        EXPECT_TRUE(At("Player/Power").IsActiveSelf());
    }
}

TEST(ArrowDisplay, StopsListeningWhenDisabled) {
    screentest::ScreenFixture f(kCharacter);
    At("Player").GetComponent<ArrowDisplay>()->SetEnabled(false);
    State(GameState::SimulationRun);
    Count(4);
    EXPECT_FALSE(At("Player/Quiver").IsActiveSelf());
    // The field still holds 0 although 4 was announced, so the count event did not get through
    // either.
    EXPECT_EQ(At("Player").GetComponent<ArrowDisplay>()->_countArrow, 0);
}
