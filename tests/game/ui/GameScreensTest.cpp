// The screens of the authored Game scene, driven as a player would: taps by
// path, the level's finish raised by a stand-in finish line, continue and
// restart reloading the scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../core/GameFixture.h"
#include "ScreenFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/base/Time.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/harness/TextFiles.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/LevelManager.h"
#include "game/ui/EarnMoneyAnimationPanel.h"
#include "game/ui/SuccessPanel.h"

using namespace Arvelle::core;
using screentest::At;

namespace {

// Stands in for the finish line of a level: once the run has lasted
// `seconds`, the player "touches a standing finish block".
class TestFinishLine : public engine::Behaviour {
    ARVELLE_TYPE(TestFinishLine, engine::Behaviour)
public:
    // Default run length; the scene text overrides it through the "seconds" key, as in "seconds":
    // 0.1.
    float seconds = 1;

protected:
    void Update() override {
        GameManager* manager = GameManager::Instance();
        // Time counts in the Run state alone, so the object can be placed before the tap. Leaving
        // Run also keeps the two events below from being raised again on the next frame.
        if (!manager || manager->gameState() != GameState::Run) return;
        if ((elapsed_ += engine::Time::deltaTime) < seconds) return;
        // The state changes before the success is announced, and the journal comparisons rely on
        // this order: "Finish", then "OnGameSuccess".
        GameEvents::GameStateChange.Invoke(GameState::Finish);
        GameEvents::OnGameSuccess.Invoke();
    }

private:
    // Summed over frames and not reset, so a second run on the same object would finish on its
    // first frame.
    float elapsed_ = 0;
};

// Lists the field for the engine's reflection, which is what lets the JSON in the tests set it.
void TestFinishLine::Describe(engine::Fields<TestFinishLine>& f) {
    ARVELLE_FIELDS(f, seconds);
}

// Journals the screen flow's events in order.
struct FlowJournal {
    std::vector<std::string> lines;
    // The events are static, so one journal keeps recording across scene reloads. What happened
    // before it was built is missing from it.
    FlowJournal() {
        GameEvents::GameStateChange.Subscribe(this, &FlowJournal::State);
        GameEvents::OnGameStarted.Subscribe(this, &FlowJournal::Started);
        GameEvents::OnGameSuccess.Subscribe(this, &FlowJournal::Success);
        GameEvents::OnGameContinueClick.Subscribe(this, &FlowJournal::Continue);
    }
    // Without this the static events would go on calling a journal that has left its scope.
    ~FlowJournal() {
        GameEvents::GameStateChange.Unsubscribe(this, &FlowJournal::State);
        GameEvents::OnGameStarted.Unsubscribe(this, &FlowJournal::Started);
        GameEvents::OnGameSuccess.Unsubscribe(this, &FlowJournal::Success);
        GameEvents::OnGameContinueClick.Unsubscribe(this, &FlowJournal::Continue);
    }
    void State(GameState s) {
        // Uses the state's numeric value as an index, so the names must be listed in enum order,
        // starting at zero.
        lines.push_back(engine::EnumNames<GameState>::Get()[static_cast<size_t>(s)]);
    }
    void Started() { lines.push_back("OnGameStarted"); }
    void Success() { lines.push_back("OnGameSuccess"); }
    void Continue() { lines.push_back("OnGameContinueClick"); }
};

constexpr const char* kTap = "Canvas/SafeArea/StartScreen/TapArea";
constexpr const char* kContinue = "Canvas/SafeArea/SuccessPanel/Continue";
constexpr const char* kRestart = "Canvas/SafeArea/TopBar/Restart";

// The Game scene over `saveFile` in the data folder `dataDir` (a fresh one
// when empty), booted and one frame stepped.
std::unique_ptr<engine::Harness> BootGame(const std::string& saveFile = "",
                                          const std::string& dataDir = "") {
    static const bool registered = [] {
        engine::RegisterType<TestFinishLine>();
        return true;
    }();
    (void)registered;
    // The save file is handed over before Boot(), so that the game finds it when it starts.
    auto h = gametest::UnbootedGame(dataDir, saveFile);
    h->Boot();
    h->Step();
    return h;
}

std::string Text(const std::string& path) {
    return At(path).GetComponent<engine::RichText>()->GetText();
}

// Asks for the whole hierarchy, so an object that is active itself still counts as hidden under an
// inactive parent.
bool Shown(const std::string& path) {
    return At(path).IsActiveInHierarchy();
}

// Reads the file from disk, which lets a test prove that a value was stored and not just changed
// in memory.
std::string SaveFile(const engine::Harness& h) {
    return engine::ReadTextFile(h.DataDir() + "/LoomSave/GameData.json");
}

}  // namespace

TEST(GameScreens, TheViewFadesInAfterThreeFramesAndTheStartScreenShowsTheLevel) {
    auto h = BootGame(R"({"currentLevelIndex": 0, "currency": 75})");
    ASSERT_TRUE(Shown("Canvas/Fade"));
    auto* fade = At("Canvas/Fade").GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(fade->alpha, 1);
    // The fade holds for three frames first. After 0.2 seconds more it must be partway, hence the
    // wide 0.1 to 0.9 range, and after 0.45 seconds the object is switched off.
    h->Step(3);
    h->StepSeconds(0.2);
    EXPECT_GT(fade->alpha, 0.1f);
    EXPECT_LT(fade->alpha, 0.9f);
    h->StepSeconds(0.25);
    EXPECT_FALSE(Shown("Canvas/Fade"));

    // The level index counts from zero and the label from one, so index 0 reads "LEVEL1".
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Level/Text"), "LEVEL1");
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Money/Amount"), "75");
    EXPECT_TRUE(Shown(kTap));
    EXPECT_TRUE(Shown("Canvas/SafeArea/UpgradePanel"));
    EXPECT_FALSE(Shown("Canvas/SafeArea/SuccessPanel"));
    EXPECT_FALSE(Shown("Canvas/SafeArea/StatPanel"));
    EXPECT_EQ(h->Logs().Count(engine::LogType::Error), 0u);
}

// Start → run → success → continue: the next level is stored once, the bonus
// paid once, and the reloaded scene starts it.
TEST(GameScreens, TapRunSuccessAndContinueAdvanceTheLevelOnce) {
    auto h = BootGame(R"({"currentLevelIndex": 0, "currency": 1000})");
    h->Instantiate(
        R"({"name": "Finish", "components": [{"type": "TestFinishLine", "seconds": 1}]})");
    h->StepSeconds(0.5);
    // Built after the boot has settled, so the opening "Start" is not in it and the first entry
    // comes from the tap.
    FlowJournal journal;

    ASSERT_TRUE(h->Click(kTap));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Run", "OnGameStarted"}));
    EXPECT_FALSE(Shown("Canvas/SafeArea/StartScreen"));
    EXPECT_FALSE(Shown("Canvas/SafeArea/UpgradePanel"));
    // The tap notes the money held at the start of the run. The success screen shows what came on
    // top of it: 300 picked up plus the bonus, not the full 1300.
    EXPECT_EQ(GameSave::Instance()->_markedGameCurrencyAmount, 1000);
    // A second tap has nothing left to press.
    EXPECT_FALSE(h->Click(kTap));

    GameSave::Instance()->AddCurrency(300);  // what the run picked up
    h->StepSeconds(1.1);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"Run", "OnGameStarted", "Finish", "OnGameSuccess"}));
    // Brackets the success screen's delay. The finish comes 1 second into the run, so this point
    // is about 2.9 seconds after it with the screen still hidden, and 0.3 seconds later it must be
    // up.
    h->StepSeconds(2.8);
    EXPECT_FALSE(Shown("Canvas/SafeArea/SuccessPanel"));
    h->StepSeconds(0.3);
    ASSERT_TRUE(Shown("Canvas/SafeArea/SuccessPanel"));
    EXPECT_TRUE(Shown("Canvas/SafeArea/StatPanel"));
    // The bonus is known just by its range of 30 to 120, so the value is read from the panel and
    // used in the sums below.
    int bonus = At("Canvas/SafeArea/SuccessPanel").GetComponent<SuccessPanel>()->_earnLevelEnd;
    EXPECT_GE(bonus, 30);
    EXPECT_LE(bonus, 120);
    EXPECT_EQ(Text("Canvas/SafeArea/SuccessPanel/Title"), "LEVEL1");
    EXPECT_EQ(Text("Canvas/SafeArea/SuccessPanel/EarnedBox/Earned"),
              "<sprite=0> " + std::to_string(300 + bonus));

    // Pressed three times quickly: one money effect, one continue, one reload.
    ASSERT_TRUE(h->Click(kContinue));
    // The button still accepts the extra presses, so the guard against paying twice is checked by
    // its results: one level gained and one bonus added.
    EXPECT_TRUE(h->Click(kContinue));
    EXPECT_TRUE(h->Click(kContinue));
    // Level and money change at the press itself, before the scene reloads: 1000 + 300 + bonus.
    EXPECT_EQ(GameSave::Instance()->GetCurrentLevel(), 1);
    EXPECT_EQ(GameSave::Instance()->GetCurrency(), 1300 + bonus);
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Money/Amount"), std::to_string(1300 + bonus));
    EXPECT_NE(SaveFile(*h).find("\"currentLevelIndex\": 1"), std::string::npos);
    // The coins are on their way to the money display.
    EXPECT_TRUE(Shown("Canvas/Effects/Label0"));

    int loads = 0;
    auto id = engine::SceneManager::AddActiveSceneChanged(
        [&](engine::Scene&, engine::Scene&) { ++loads; });
    // The continue event waits for the coins: absent after 0.45 seconds, raised once by 0.65
    // seconds.
    h->StepSeconds(0.45);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "OnGameContinueClick"), 0);
    h->StepSeconds(0.2);
    // The callback holds a reference to the local counter, so it must be removed before the test
    // ends.
    engine::SceneManager::RemoveActiveSceneChanged(id);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "OnGameContinueClick"), 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(journal.lines.back(), "Start");
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Level/Text"), "LEVEL2");
    EXPECT_TRUE(Shown(kTap));
    // Index 1 brings up "Level_01", which shows that the reload built the next level and did not
    // just relabel the old one.
    EXPECT_NE(engine::SceneObject::Find("Level_01"), nullptr);
    EXPECT_EQ(h->Logs().Count(engine::LogType::Error), 0u);
    EXPECT_EQ(h->Logs().Count(engine::LogType::Exception), 0u);
}

// The success burst starts at the earnings and ends on the money display's coin.
TEST(GameScreens, SuccessCoinsFlyFromTheEarningsToTheMoneyDisplay) {
    auto h = BootGame(R"({"currentLevelIndex": 3, "currency": 10})");
    h->Instantiate(
        R"({"name": "Finish", "components": [{"type": "TestFinishLine", "seconds": 0.1}]})");
    h->StepSeconds(0.5);
    ASSERT_TRUE(h->Click(kTap));
    // Covers the 0.1 second run and the delay of about 3 seconds before the success screen opens.
    h->StepSeconds(3.3);
    ASSERT_TRUE(Shown("Canvas/SafeArea/SuccessPanel"));
    engine::Vector3 earnings =
        At("Canvas/SafeArea/SuccessPanel/EarnedBox").GetTransform().Position();
    engine::Vector3 icon = At("Canvas/SafeArea/TopBar/Money/Icon").GetTransform().Position();
    // Fired directly instead of through the continue button, so no reload replaces the scene while
    // the coins are in flight.
    EarnMoneyAnimationPanel::SuccesMoneyEffect(25);
    for (int i = 0; i < 10; ++i) {
        engine::Vector3 p =
            At("Canvas/Effects/Label" + std::to_string(i)).GetTransform().Position();
        EXPECT_NEAR(p.x, earnings.x, 0.5f);
        EXPECT_NEAR(p.y, earnings.y, 0.5f);
    }
    // Ten coins take labels 0 to 9, and the next one in the pool stays untouched.
    EXPECT_FALSE(Shown("Canvas/Effects/Label10"));
    // Long enough for the full flight. Hidden labels keep their last position, so the landing
    // point can still be compared with the coin icon.
    h->StepSeconds(1.1);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        engine::SceneObject& label = At("Canvas/Effects/Label" + std::to_string(i));
        EXPECT_NEAR(label.GetTransform().Position().x, icon.x, 0.5f);
        EXPECT_NEAR(label.GetTransform().Position().y, icon.y, 0.5f);
        EXPECT_FALSE(label.IsActiveSelf());
    }
}

// A restart keeps the money picked up and starts the same level again; a
// double tap reloads once.
TEST(GameScreens, RestartDuringARunReloadsTheSameLevelOnceAndKeepsTheMoney) {
    auto h = BootGame(R"({"currentLevelIndex": 2, "currency": 0})");
    h->StepSeconds(0.5);
    ASSERT_TRUE(h->Click(kTap));
    GameSave::Instance()->AddCurrency(40);
    // Counts scene changes from here on, leaving out the one from the boot.
    int loads = 0;
    auto id = engine::SceneManager::AddActiveSceneChanged(
        [&](engine::Scene&, engine::Scene&) { ++loads; });
    ASSERT_TRUE(h->Click(kRestart));
    // Pressed again before a frame has passed, while the old scene and its button are still there.
    // Both presses register, yet one reload may follow.
    EXPECT_TRUE(h->Click(kRestart));
    h->Step(3);
    h->StepSeconds(0.5);
    engine::SceneManager::RemoveActiveSceneChanged(id);
    EXPECT_EQ(loads, 1);
    // Index 2 is still "LEVEL3": a restart leaves the level alone.
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Level/Text"), "LEVEL3");
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Money/Amount"), "40");
    EXPECT_TRUE(Shown(kTap));
    // The 40 picked up during the unfinished run must be in the file as well, next to the
    // unchanged level index.
    EXPECT_NE(SaveFile(*h).find("\"currentLevelIndex\": 2"), std::string::npos);
    EXPECT_NE(SaveFile(*h).find("\"currency\": 40"), std::string::npos);
}

TEST(GameScreens, UpgradeButtonsBuyThroughTheStartScreen) {
    auto h = BootGame(R"({"currentLevelIndex": 1, "currency": 150})");
    h->Step();
    const std::string speed = "Canvas/SafeArea/UpgradePanel/Speed";
    const std::string income = "Canvas/SafeArea/UpgradePanel/Income";
    // Buttons show whether they can be afforded by their sprite, so its name is compared. The
    // object must have an Image with a sprite set, as neither is checked for null.
    auto sprite = [](const std::string& path) {
        return At(path).GetComponent<engine::Image>()->sprite->spriteName;
    };
    EXPECT_EQ(sprite(speed), "buttonGreen");
    EXPECT_EQ(sprite(income), "buttonGreen");
    EXPECT_EQ(Text(speed + "/Price"), "100");
    // The purchase takes 100 of the 150 and raises the price to 110. The remaining 50 turns this
    // button grey, and the income button too, although it was not pressed.
    ASSERT_TRUE(h->Click(speed));
    EXPECT_EQ(GameSave::Instance()->GetCurrency(), 50);
    EXPECT_EQ(Text(speed + "/Level"), "Lvl 2");
    EXPECT_EQ(Text(speed + "/Price"), "110");
    EXPECT_EQ(sprite(speed), "buttonGrey");
    EXPECT_EQ(sprite(income), "buttonGrey");
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Money/Amount"), "50");
}

// The sound setting survives a restart of the program.
TEST(GameScreens, MuteIsStoredAndRestoredOnTheNextStart) {
    // The process id in the name keeps test runs side by side from sharing the folder. It is
    // emptied first, so that no stored setting is left over from before.
    const std::string data = (std::filesystem::temp_directory_path() /
                              ("arvelle-screens-mute-" + std::to_string(::getpid())))
                                 .string();
    std::filesystem::remove_all(data);
    const std::string sound = "Canvas/SafeArea/StartScreen/Settings/Sound";
    {
        // The scope ends the first harness before the second starts on the same folder, which
        // plays the part of closing the program.
        auto h = BootGame("", data);
        h->StepSeconds(0.6);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.3f);
        ASSERT_TRUE(h->Click(sound));
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0);
        // Writes the setting out before this harness goes away, so the second start can read it.
        engine::Preferences::Save();
    }
    {
        // The volume is static and would still be 0 from the first half. Setting it to 1 means the
        // silence checked below has to come from the stored setting.
        engine::AudioListener::volume = 1;
        auto h = BootGame("", data);
        EXPECT_EQ(At(sound).GetComponent<engine::Image>()->sprite->spriteName, "soundOff");
        h->StepSeconds(0.6);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0);
        EXPECT_EQ(engine::Preferences::GetInt("Mute"), 1);
    }
    std::filesystem::remove_all(data);
}

TEST(GameScreens, TheSuccessScreenOpensTheEndUpgradePanel) {
    auto h = BootGame(R"({"currentLevelIndex": 0, "currency": 500})");
    h->Instantiate(
        R"({"name": "Finish", "components": [{"type": "TestFinishLine", "seconds": 0.1}]})");
    h->StepSeconds(0.5);
    ASSERT_TRUE(h->Click(kTap));
    h->StepSeconds(3.3);
    const std::string panel = "Canvas/SafeArea/SuccessPanel/EndUpgradePanel";
    EXPECT_FALSE(Shown(panel));
    const std::string stat = "Canvas/SafeArea/StatPanel";
    EXPECT_TRUE(Shown(stat + "/Stats"));
    ASSERT_TRUE(h->Click("Canvas/SafeArea/SuccessPanel/Upgrades"));
    EXPECT_TRUE(Shown(panel));
    EXPECT_FALSE(Shown("Canvas/SafeArea/SuccessPanel/Upgrades"));
    // The stat panel folds up beside it: the bonus list and the spark go, and
    // the bow and its percentage settle in the panel's middle.
    EXPECT_FALSE(Shown(stat + "/Stats"));
    EXPECT_FALSE(Shown(stat + "/Spark"));
    // Gives the bow and the percentage time to reach their places.
    h->StepSeconds(0.5);
    for (const char* name : {"Bow", "Percent"}) {
        SCOPED_TRACE(name);
        // Each moving part has a marker object named after it, "BowRest" and "PercentRest", and
        // must end at the marker's local position. The x of 0 is the middle.
        const engine::Vector3 at = At(stat + "/" + name).GetTransform().LocalPosition();
        const engine::Vector3 rest =
            At(stat + "/" + std::string(name) + "Rest").GetTransform().LocalPosition();
        EXPECT_NEAR(at.x, rest.x, 1e-3);
        EXPECT_NEAR(at.y, rest.y, 1e-3);
        EXPECT_NEAR(at.x, 0, 1e-3);
    }
    ASSERT_TRUE(h->Click(panel + "/Range"));
    // 500 - 100 = 400 exactly: the level's bonus is not in the balance yet, as it is paid when
    // continue is pressed.
    EXPECT_EQ(GameSave::Instance()->GetCurrency(), 400);
    EXPECT_EQ(Text(panel + "/Range/Level"), "Lvl 2");
}

// A touch on a button of the start screen presses that button; a touch
// anywhere else starts the run.
TEST(GameScreens, ATouchOutsideTheButtonsStartsTheRun) {
    // With no money the speed button cannot buy anything, but it must still keep the touch from
    // starting the run.
    auto h = BootGame(R"({"currentLevelIndex": 0, "currency": 0})");
    h->StepSeconds(0.5);
    FlowJournal journal;
    // The speed button's centre, in screen fractions.
    auto rect = dynamic_cast<engine::RectTransform&>(
                    At("Canvas/SafeArea/UpgradePanel/Speed").GetTransform())
                    .GetScreenRect();
    ASSERT_TRUE(rect.has_value());
    // The pointer takes fractions of the screen, so the centre in pixels is divided by the 1080 by
    // 1920 screen size.
    h->PointerDown(rect->Center().x / 1080.0f, rect->Center().y / 1920.0f);
    // A step between press and release lets the game see them on separate frames.
    h->Step();
    h->PointerUp();
    h->Step();
    EXPECT_TRUE(journal.lines.empty());
    // This is pixel (540, 1152), which lies on none of the buttons.
    h->PointerDown(0.5f, 0.6f);
    h->Step();
    h->PointerUp();
    h->Step();
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Run", "OnGameStarted"}));
    EXPECT_FALSE(Shown("Canvas/SafeArea/StartScreen"));
}

// A notched phone taller than the reference: every control of the start and
// success screens stays inside the safe area.
TEST(GameScreens, ScreensStayInsideTheSafeAreaOfANotchedPhone) {
    // Does not use BootGame because the screen size and safe area have to be set before the scene
    // loads.
    engine::Harness h;
    std::filesystem::create_directories(h.DataDir() + "/LoomSave");
    engine::Screen::SetSize(1080, 2340);
    // Leaves 80 pixels free at both ends of the height: 80 + 2180 = 2260, and 2340 - 2260 = 80.
    const engine::Rect safe{0, 80, 1080, 2180};
    engine::Screen::SetSafeArea(safe);
    engine::SceneManager::LoadSceneNow("Game");
    h.Step(2);
    auto& area = dynamic_cast<engine::RectTransform&>(At("Canvas/SafeArea").GetTransform());
    // The safe area is applied through anchors as fractions of the full height, here about 0.034
    // and 0.966.
    EXPECT_NEAR(area.anchorMin.y, 80.0f / 2340, 1e-5);
    EXPECT_NEAR(area.anchorMax.y, 2260.0f / 2340, 1e-5);
    engine::SceneObject& success = At("Canvas/SafeArea/SuccessPanel");
    // The success and stat panels start hidden, so they are switched on by hand to be measured
    // without playing a level.
    success.SetActive(true);
    At("Canvas/SafeArea/StatPanel").SetActive(true);
    // No frame passes between switching the panels on and measuring them, so the layout has to be
    // brought up to date here.
    engine::Canvas::ForceUpdateCanvases();
    for (const char* path :
         {"Canvas/SafeArea/TopBar/Restart", "Canvas/SafeArea/TopBar/Level",
          "Canvas/SafeArea/TopBar/Money", "Canvas/SafeArea/StartScreen/Settings/Sound",
          "Canvas/SafeArea/StartScreen/Settings/Haptics", "Canvas/SafeArea/UpgradePanel/Speed",
          "Canvas/SafeArea/UpgradePanel/Income", "Canvas/SafeArea/SuccessPanel/Title",
          "Canvas/SafeArea/SuccessPanel/Continue", "Canvas/SafeArea/StatPanel"}) {
        SCOPED_TRACE(path);
        auto r = dynamic_cast<engine::RectTransform&>(At(path).GetTransform()).GetScreenRect();
        ASSERT_TRUE(r.has_value());
        // Half a pixel of slack on each side absorbs rounding in the layout.
        EXPECT_GE(r->x, safe.x - 0.5f);
        EXPECT_GE(r->y, safe.y - 0.5f);
        EXPECT_LE(r->x + r->width, safe.x + safe.width + 0.5f);
        EXPECT_LE(r->y + r->height, safe.y + safe.height + 0.5f);
    }
}

// The level advances only through the money effect: a continue on its own
// reloads the same level.
TEST(GameScreens, ContinueWithoutTheMoneyEffectReplaysTheLevel) {
    auto h = BootGame(R"({"currentLevelIndex": 1, "currency": 0})");
    h->Instantiate(
        R"({"name": "Finish", "components": [{"type": "TestFinishLine", "seconds": 0.1}]})");
    h->StepSeconds(0.5);
    ASSERT_TRUE(h->Click(kTap));
    h->StepSeconds(3.3);
    // Calls the handler directly, because a press on the button would start the money effect as
    // well.
    At("Canvas/SafeArea/SuccessPanel").GetComponent<SuccessPanel>()->OnContinueClick();
    // Past the 0.65 seconds within which the continue test sees its reload finish.
    h->StepSeconds(0.7);
    EXPECT_EQ(GameSave::Instance()->GetCurrentLevel(), 1);
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Level/Text"), "LEVEL2");
    EXPECT_TRUE(Shown(kTap));
}

// The whole level with the real player and track objects: a short first level
// of two money pickups, the finish zone and the finish ladder. The player taps
// the start area, runs, picks up the money, runs into the ladder, and presses
// continue on the success screen.
TEST(GameScreens, AShortLevelPlayedThroughFromTheTapToTheNextLevel) {
    engine::HarnessOptions options;
    // Booting is held back until the save folder exists.
    options.firstScene = "Game";
    options.boot = false;
    engine::Harness h(options);
    std::filesystem::create_directories(h.DataDir() + "/LoomSave");
    h.Boot();
    // The pieces stand in the order the player meets them along z: money at 8 and 10, the finish
    // zone at 16, the ladder at 24.
    engine::Json level = engine::Json::parse(R"({"name": "Level_Short", "children": [
        {"name": "Money1", "template": "Track/Money", "transform": {"position": [0, 1, 8]}},
        {"name": "Money2", "template": "Track/Money", "transform": {"position": [0, 1, 10]}},
        {"name": "FinishZone", "tag": "Finish", "transform": {"position": [0, 1, 16]},
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 1]}]},
        {"name": "Ladder", "template": "Track/FinishLadder", "transform": {"position": [0, 0, 24]}}]})");
    // The template is registered and put in the tutorial's place after the boot but before the
    // first step, since the level is built during the stepping below.
    engine::Resources::Add("ScreenTests/ShortLevel",
                           std::make_unique<engine::Template>(level, "ScreenTests/ShortLevel"));
    // The first level is the tutorial: play the short level in its place.
    engine::SceneObject::Find("LevelManager")->GetComponent<LevelManager>()->tutorial =
        engine::Resources::Load<engine::Template>("ScreenTests/ShortLevel");
    // Listening from before the first step, this journal does catch the opening "Start".
    FlowJournal journal;
    h.StepSeconds(1);
    ASSERT_NE(engine::SceneObject::Find("Level_Short"), nullptr);

    ASSERT_TRUE(h.Click(kTap));
    EXPECT_TRUE(h.Logs().Contains("Start:1"));
    // Run until the success screen is up (the level takes a few seconds).
    for (int i = 0; i < 40 && !engine::SceneObject::Find("Canvas/SafeArea/SuccessPanel"); ++i)
        h.StepSeconds(0.5);
    ASSERT_TRUE(Shown("Canvas/SafeArea/SuccessPanel"));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Start", "Run", "OnGameStarted", "FinishRun",
                                                       "Finish", "OnGameSuccess"}));
    // The save began empty, so the balance is just what the two pickups gave, and the earnings
    // shown are that plus the bonus.
    int picked = GameSave::Instance()->GetCurrency();
    EXPECT_EQ(picked, 50);
    int bonus = At("Canvas/SafeArea/SuccessPanel").GetComponent<SuccessPanel>()->_earnLevelEnd;
    EXPECT_EQ(Text("Canvas/SafeArea/SuccessPanel/EarnedBox/Earned"),
              "<sprite=0> " + std::to_string(picked + bonus));

    ASSERT_TRUE(h.Click(kContinue));
    h.StepSeconds(1);
    EXPECT_TRUE(h.Logs().Contains("Continue:1"));
    EXPECT_EQ(journal.lines.back(), "Start");
    // Prints the whole file on failure, since a failed search alone would not show what was
    // stored.
    EXPECT_NE(SaveFile(h).find("\"currentLevelIndex\": 1"), std::string::npos) << SaveFile(h);
    EXPECT_NE(SaveFile(h).find("\"currency\": " + std::to_string(picked + bonus)),
              std::string::npos);
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Level/Text"), "LEVEL2");
    EXPECT_EQ(h.Logs().Count(engine::LogType::Error), 0u);
}
