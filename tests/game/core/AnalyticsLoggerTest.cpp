// The game's level reports: start sends the saved index + 1, the success
// screen's continue button the saved index as it stands, after the money
// step has moved it on, so both carry the same number for one level.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "framework/core/LoomApp.h"
#include "game/core/AnalyticsLogger.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"
#include "sdk/plugin/AnalyticsPlugin.h"

using namespace Arvelle::core;

namespace {

// "type:level_id[:replay]" of each level event the plugin received since the last call.
std::vector<std::string> LevelEvents() {
    std::vector<std::string> out;
    for (const auto& e : sdk::AnalyticsPlugin::Events()) {
        auto json = engine::Json::parse(e.json);
        const std::string type = json["type"];
        if (type != "level_start" && type != "level_success") continue;
        std::string text = type + ":" + json["level_id"].dump();
        if (json.contains("replay")) text += json["replay"].get<bool>() ? ":replay" : ":new";
        out.push_back(text);
    }
    sdk::AnalyticsPlugin::Reset();
    return out;
}

}  // namespace

TEST(AnalyticsLogger, LevelsAreNumberedFromOneAndStartAndSuccessAgree) {
    engine::HarnessOptions options;
    options.boot = false;
    engine::Harness h(options);
    Brightloom::LoomApp::AttachToEngine();
    h.Boot();
    gametest::AddGameData();
    h.LoadScene(gametest::ManagersScene(
        R"({"name": "AnalyticsLogger", "components": [{"type": "AnalyticsLogger"}]})"));
    h.Step(3);
    sdk::AnalyticsPlugin::Reset();

    auto raise = [&](auto& event) {
        event.Invoke();
        h.Step();
    };
    raise(GameEvents::OnGameStarted);               // the first level ever played
    GameSave::Instance()->IncrementCurrentLevel();  // the success screen's money step
    raise(GameEvents::OnGameContinueClick);
    raise(GameEvents::OnGameStarted);
    raise(GameEvents::OnGameStarted);  // restarted: the same number again, no success
    raise(GameEvents::OnGameSuccess);  // not reported
    EXPECT_EQ(LevelEvents(),
              (std::vector<std::string>{"level_start:1:new", "level_success:1", "level_start:2:new",
                                        "level_start:2:replay"}));
    std::vector<std::string> lines;
    for (const auto& line : h.Logs().Lines(engine::LogType::Message))
        if (line.rfind("Start:", 0) == 0 || line.rfind("Continue:", 0) == 0) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"Start:1", "Continue:1", "Start:2", "Start:2"}));

    // Gone with its object: nothing more is reported.
    h.LoadScene(gametest::ManagersScene());
    h.Step(2);
    raise(GameEvents::OnGameStarted);
    EXPECT_TRUE(LevelEvents().empty());
}
