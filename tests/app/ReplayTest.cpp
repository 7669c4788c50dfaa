// Replays: a recorded run played back with the same seed repeats it. The
// recording keeps a script's strictly increasing times even when several
// inputs reach one frame, and they still all reach that frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "app/InputScript.h"
#include "app/Recorder.h"
#include "engine/harness/Harness.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

using apptest::ProgramRun;
using nlohmann::json;

namespace {

// The summary line without the object count, which is the same either way.
std::string Summary(const std::string& out) {
    return out.substr(0, out.find(" objects"));
}

}  // namespace

TEST(Replay, ARecordedAutoplayRunReplaysToTheSameMoneyLevelEndsAndSaveFile) {
    ProgramRun p;
    // Frames of 50 ms keep the two runs short; the replay takes the same.
    auto played = p.Run({"--headless", "--autoplay", "--levels", "2", "--seed", "7", "--dt", "0.05",
                         "--data-dir", "played", "--cache-dir", "played-cache", "--report",
                         "played.json", "--record", "run.json"});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    // What was recorded is an input script the program reads as such.
    const auto script = app::InputScript::FromText(p.Read("run.json"), "run.json");
    ASSERT_GT(script.Actions().size(), 5u);
    EXPECT_EQ(script.Actions().back().kind, app::InputScript::Kind::Quit);

    // A wall clock years away changes nothing the game keeps.
    auto replayed = p.Run({"--headless", "--script", "run.json", "--seed", "7", "--dt", "0.05",
                           "--clock", "2031-05-05T10:00:00", "--data-dir", "replayed",
                           "--cache-dir", "replayed-cache", "--report", "replayed.json"});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.err.find("Autoplay:"), std::string::npos);
    // Same frames and simulated time: the quit lands where the autoplay stopped.
    EXPECT_EQ(Summary(replayed.out), Summary(played.out));

    json a = json::parse(p.Read("played.json")), b = json::parse(p.Read("replayed.json"));
    ASSERT_EQ(a["levels"].size(), 2u);
    EXPECT_EQ(a["autoplay"], true);
    EXPECT_EQ(b["autoplay"], false);
    a.erase("autoplay");
    b.erase("autoplay");
    EXPECT_EQ(a, b) << a.dump(1) << "\n" << b.dump(1);

    const std::string save = p.Read("played/LoomSave/GameData.json");
    EXPECT_NE(save.find("\"currentLevelIndex\": 2"), std::string::npos) << save;
    EXPECT_EQ(p.Read("replayed/LoomSave/GameData.json"), save);
}

TEST(Replay, InputsBeforeOneFrameGetDistinctTimesThatReachThatFrame) {
    engine::Harness h;
    app::Recorder recorder;
    engine::Vector2 pointer{0, 0};
    auto action = [](app::InputScript::Kind kind, float x) {
        app::InputScript::Action a;
        a.kind = kind;
        a.hasPosition = true;
        a.position = {x, 0.25f};
        return a;
    };
    using K = app::InputScript::Kind;
    recorder.BeginFrame(0.5);
    recorder.Perform(action(K::PointerDown, 0.5f), pointer);
    recorder.BeginFrame(0.6);
    // A tap shorter than a frame, then a new press: three inputs, one frame.
    recorder.Perform(action(K::PointerUp, 0.5f), pointer);
    recorder.Perform(action(K::PointerDown, 0.25f), pointer);
    recorder.Perform(action(K::PointerMove, 0.75f), pointer);
    recorder.BeginFrame(0.7);

    const std::string file = h.DataDir() + "/rec.json";
    std::string error;
    ASSERT_TRUE(recorder.Write(file, 0.8, error)) << error;
    auto script = app::InputScript::FromFile(file);
    const auto& actions = script.Actions();
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_EQ(actions[0].at, 0.5);
    // After the previous frame, the last exactly on this one.
    EXPECT_GT(actions[1].at, 0.5);
    EXPECT_LT(actions[1].at, actions[2].at);
    EXPECT_LT(actions[2].at, actions[3].at);
    EXPECT_EQ(actions[3].at, 0.6);
    EXPECT_EQ(actions[3].kind, K::PointerMove);
    EXPECT_FLOAT_EQ(actions[3].position.x, 0.75f);
    EXPECT_EQ(actions[4].kind, K::Quit);
    EXPECT_EQ(actions[4].at, 0.8);
}

TEST(Replay, WindowInputIsRecordedOnceAndADragBetweenFramesComesDownToItsLastMove) {
    engine::Harness h;
    app::Recorder recorder;
    recorder.Attach();
    const float w = static_cast<float>(engine::Screen::Width());
    const float hgt = static_cast<float>(engine::Screen::Height());
    using K = app::InputScript::Kind;

    recorder.BeginFrame(1.0);
    // What a window reports: a press, three motion events, a key.
    engine::Input::SetPointer(true, {0.5f * w, 0.5f * hgt});
    engine::Input::SetPointerPosition({0.6f * w, 0.5f * hgt});
    engine::Input::SetPointerPosition({0.7f * w, 0.5f * hgt});
    engine::Input::SetPointerPosition({0.8f * w, 0.5f * hgt});
    engine::Input::SetKey("Space", true);
    engine::Input::SetKey("Space", false);
    recorder.BeginFrame(1.1);
    // An action the program performs itself is recorded as given, once.
    app::InputScript::Action up;
    up.kind = K::PointerUp;
    up.hasPosition = true;
    up.position = {0.25f, 0.5f};
    engine::Vector2 pointer{0, 0};
    recorder.Perform(up, pointer);
    recorder.BeginFrame(1.2);
    // Hovering after the release is not input the game acts on.
    engine::Input::SetPointerPosition({0.1f * w, 0.1f * hgt});
    recorder.Detach();

    std::string error;
    ASSERT_TRUE(recorder.Write(h.DataDir() + "/rec.json", 1.3, error)) << error;
    const auto script = app::InputScript::FromFile(h.DataDir() + "/rec.json");
    const auto& a = script.Actions();
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].kind, K::PointerDown);
    EXPECT_FLOAT_EQ(a[0].position.x, 0.5f);
    EXPECT_EQ(a[1].kind, K::PointerMove);
    EXPECT_FLOAT_EQ(a[1].position.x, 0.8f);
    EXPECT_EQ(a[2].kind, K::Key);
    EXPECT_EQ(a[2].key, "Space");
    EXPECT_EQ(a[2].at, 1.0);
    EXPECT_EQ(a[3].kind, K::PointerUp);
    EXPECT_FLOAT_EQ(a[3].position.x, 0.25f);
    EXPECT_EQ(a[3].at, 1.1);
    EXPECT_EQ(a[4].kind, K::Quit);
}
