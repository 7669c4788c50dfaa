// One typical run of the game, end to end and headless, as a player has it on
// a first launch: the consent screen answered, the start screen tapped, an
// enemy shot down, the character steered by a drag through a money gate that
// its arrows raised, the finish reached, the success screen with the
// earnings, continue, and the second level on the start screen. The level is
// a short one made of the game's own track templates, played in place of the
// tutorial so that what the run meets is known; the scene, screens, player,
// framework and SDK stand-ins are the game's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/harness/Harness.h"
#include "engine/harness/TextFiles.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RichText.h"
#include "framework/analytics/EventLogFile.h"
#include "framework/core/LoomApp.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/LevelManager.h"
#include "game/ui/SuccessPanel.h"

using namespace Arvelle::core;
using engine::Json;

namespace {

template <class E>
std::string Name(E e) {
    return engine::EnumNames<E>::Get()[static_cast<size_t>(e)];
}

// The hub's announcements of a run, in order; bow shots are counted apart,
// since how many there are follows the bow's tuning.
struct RunJournal {
    std::vector<std::string> lines;
    int shots = 0;
    RunJournal() {
        GameEvents::GameStateChange.Subscribe(this, &RunJournal::State);
        GameEvents::ShotStateChange.Subscribe(this, &RunJournal::Shot);
        GameEvents::FireRequest.Subscribe(this, &RunJournal::Fire);
        GameEvents::OnCurrencyChanged.Subscribe(this, &RunJournal::Currency);
        GameEvents::OnGameStarted.Subscribe(this, &RunJournal::Started);
        GameEvents::OnGameSuccess.Subscribe(this, &RunJournal::Success);
        GameEvents::OnGameContinueClick.Subscribe(this, &RunJournal::Continue);
    }
    ~RunJournal() {
        GameEvents::GameStateChange.Unsubscribe(this, &RunJournal::State);
        GameEvents::ShotStateChange.Unsubscribe(this, &RunJournal::Shot);
        GameEvents::FireRequest.Unsubscribe(this, &RunJournal::Fire);
        GameEvents::OnCurrencyChanged.Unsubscribe(this, &RunJournal::Currency);
        GameEvents::OnGameStarted.Unsubscribe(this, &RunJournal::Started);
        GameEvents::OnGameSuccess.Unsubscribe(this, &RunJournal::Success);
        GameEvents::OnGameContinueClick.Unsubscribe(this, &RunJournal::Continue);
    }
    void State(GameState s) { lines.push_back(Name(s)); }
    void Shot(ShotState s) { lines.push_back(Name(s)); }
    void Fire() { ++shots; }
    void Currency(int32_t balance);
    void Started() { lines.push_back("OnGameStarted"); }
    void Success() { lines.push_back("OnGameSuccess"); }
    void Continue() { lines.push_back("OnGameContinueClick"); }
};

// An enemy straight ahead, then a money gate off to the right that only a
// drag takes the character through, the finish zone and the finish ladder.
const char* kLevel = R"({"name": "Level_Typical", "children": [
    {"name": "Enemy", "template": "Enemies/Standing", "transform": {"position": [0, 0, 30]}},
    {"name": "MoneyGate", "template": "Track/Gate", "transform": {"position": [2.5, 0, 75]},
     "overrides": {"GateController": {"gateType": "Money", "gateValue": 5}}},
    {"name": "FinishZone", "tag": "Finish", "transform": {"position": [0, 1, 95]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [12, 4, 1]}]},
    {"name": "FinishLadder", "template": "Track/FinishLadder", "transform": {"position": [0, 0, 103]}}]})";

constexpr const char* kAccept = "DataCanvas/Panel/Window/Page1/Accept";
constexpr const char* kTap = "Canvas/SafeArea/StartScreen/TapArea";
constexpr const char* kContinue = "Canvas/SafeArea/SuccessPanel/Continue";

engine::SceneObject* Shown(const std::string& path) {
    engine::SceneObject* o = engine::SceneObject::Find(path);
    return o && o->IsActiveInHierarchy() ? o : nullptr;
}

std::string Text(const std::string& path) {
    engine::SceneObject* o = engine::SceneObject::Find(path);
    return o ? o->GetComponent<engine::RichText>()->GetText() : "<" + path + " missing>";
}

// Steps until `done` holds, at most `seconds`; false if it never did.
template <class F>
bool StepUntil(engine::Harness& h, double seconds, F done) {
    for (double t = 0; t < seconds; t += 0.1) {
        if (done()) return true;
        h.StepSeconds(0.1);
    }
    return done();
}

// The events the analytics plugin received, from its journal: type and the
// whole event.
std::vector<Json> PluginEvents(const engine::Harness& h) {
    std::vector<Json> events;
    std::istringstream lines(engine::ReadTextFile(h.CacheDir() + "/sdk/plugin.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        Json entry = Json::parse(line);
        if (entry["call"] == "addSnowflakeEvent") events.push_back(entry["args"]["event"]);
    }
    return events;
}

std::vector<std::string> Types(const std::vector<Json>& events) {
    std::vector<std::string> types;
    for (const Json& e : events) types.push_back(e["type"]);
    return types;
}

const Json* Find(const std::vector<Json>& events, const std::string& type) {
    auto it = std::find_if(events.begin(), events.end(),
                           [&](const Json& e) { return e["type"] == type; });
    return it == events.end() ? nullptr : &*it;
}

std::string Money(int balance) {
    return "money " + std::to_string(balance);
}

// The log's lines that start with `prefix`, in order.
std::vector<std::string> LogLines(engine::Harness& h, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const auto& e : h.Logs().Entries())
        if (e.text.rfind(prefix, 0) == 0) lines.push_back(e.text);
    return lines;
}

void RunJournal::Currency(int32_t balance) {
    lines.push_back(Money(balance));
}

// How many components of each type the loaded scenes hold, the persistent
// scene included, inactive objects too.
std::map<std::string, int> ComponentCounts() {
    std::map<std::string, int> counts;
    std::function<void(const engine::SceneObject&)> walk = [&](const engine::SceneObject& o) {
        for (const auto& c : o.Components())
            if (const engine::TypeInfo* type = c->GetTypeInfo()) ++counts[type->name];
        for (const auto& child : o.Children()) walk(*child);
    };
    for (engine::Scene* scene :
         {&engine::SceneManager::GetActiveScene(), &engine::SceneManager::PersistentScene()})
        for (const auto& root : scene->Roots()) walk(*root);
    return counts;
}

}  // namespace

// What the game needs in its one scene, by subsystem: the managers, the
// character with its bow and cameras, the screens, and the framework's
// persistent objects once the start-up has run.
TEST(TypicalRun, TheGameSceneHoldsEveryPartARunNeeds) {
    auto h = gametest::UnbootedGame();
    Brightloom::LoomApp::AttachToEngine();
    h->Boot();
    h->StepSeconds(1);
    const std::map<std::string, int> counts = ComponentCounts();
    auto count = [&](const std::string& type) {
        auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    };
    // Exactly one of each: the managers, the character's parts, the screens.
    for (const char* type : {"GameManager",     "GameSave",
                             "AnalyticsLogger", "PlayerStatManager",
                             "UpgradeManager",  "LevelManager",
                             "CharacterMove",   "CharacterAnimation",
                             "BowController",   "PowerController",
                             "ArrowDisplay",    "CharacterFollow",
                             "Camera",          "CameraBrain",
                             "CameraManager",   "CanvasManager",
                             "TapToStartBtn",   "LevelPanel",
                             "SuccessPanel",    "RestartButton",
                             "CurrencyDisplay", "EarnMoneyAnimationPanel",
                             "BowReward",       "SoundButton",
                             "HapticsButton",   "CanvasSafeArea",
                             "LoomApp",         "Analytics"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(count(type), 1);
    }
    // Several: a bow model per power level, a camera rig per phase, the
    // upgrade buttons of the start and end panels.
    EXPECT_EQ(count("BowAnim"), 10);
    EXPECT_GE(count("CameraRig"), 3);
    EXPECT_EQ(count("UpgradeButton"), 8);
    // The level the save points at stands on the track.
    EXPECT_NE(engine::SceneObject::Find("Level_Tutorial"), nullptr);
    EXPECT_EQ(h->Logs().Count(engine::LogType::Error), 0u);
}

TEST(TypicalRun, AFirstLaunchPlaysTheFirstLevelThroughToTheSecond) {
    auto h = gametest::UnbootedGame();
    Brightloom::LoomApp::AttachToEngine();
    engine::Resources::Add("TypicalRun/Level", std::make_unique<engine::Template>(
                                                   Json::parse(kLevel), "TypicalRun/Level"));
    RunJournal journal;
    h->Boot();
    engine::SceneObject::Find("LevelManager")->GetComponent<LevelManager>()->tutorial =
        engine::Resources::Load<engine::Template>("TypicalRun/Level");
    h->Step();
    ASSERT_NE(engine::SceneObject::Find("Level_Typical"), nullptr);

    // First launch: the consent screen opens over the start screen.
    ASSERT_TRUE(StepUntil(*h, 10, [] { return Shown(kAccept) != nullptr; }));
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Level/Text"), "LEVEL1");
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Money/Amount"), "0");
    ASSERT_TRUE(h->Click(kAccept));
    h->StepSeconds(0.5);
    EXPECT_EQ(Shown("DataCanvas/Panel"), nullptr);
    EXPECT_TRUE(Shown(kTap));
    EXPECT_TRUE(Shown("Canvas/SafeArea/UpgradePanel"));

    ASSERT_TRUE(h->Click(kTap));
    EXPECT_EQ(Shown("Canvas/SafeArea/StartScreen"), nullptr);
    EXPECT_EQ(Shown("Canvas/SafeArea/UpgradePanel"), nullptr);

    // The bow shoots the enemy ahead down; then a drag to the right steers
    // the character into the gate's lane, where its arrows raise the gate.
    ASSERT_TRUE(StepUntil(*h, 15, [&] { return !LogLines(*h, "EnemyController:Die:").empty(); }));
    engine::Transform& player = engine::SceneObject::Find("PlayerRig/Player")->GetTransform();
    EXPECT_LT(player.Position().z, 60.0f) << "the enemy fell before the gate came near";
    EXPECT_NEAR(player.Position().x, 0.0f, 0.01f);
    h->PointerDown(0.5f, 0.3f);
    for (int i = 1; i <= 12; ++i) {
        h->PointerMove(0.5f + 0.025f * static_cast<float>(i), 0.3f);
        h->Step();
    }
    h->PointerUp();
    h->Step();
    EXPECT_GT(player.Position().x, 1.5f);

    ASSERT_TRUE(StepUntil(
        *h, 30, [] { return GameManager::Instance()->gameState() == GameState::Finish; }));
    EXPECT_EQ(engine::SceneObject::Find("Level_Typical/MoneyGate"), nullptr) << "taken";
    EXPECT_EQ(Shown("Canvas/SafeArea/SuccessPanel"), nullptr);
    h->StepSeconds(3.2);
    ASSERT_TRUE(Shown("Canvas/SafeArea/SuccessPanel"));
    EXPECT_TRUE(Shown("Canvas/SafeArea/StatPanel"));

    // The run's money: the enemy's pay, then the gate's value as the arrows
    // left it (above its authored 5).
    std::vector<std::string> deaths = LogLines(*h, "EnemyController:Die:");
    ASSERT_EQ(deaths.size(), 1u);
    const int enemyPay = std::stoi(deaths[0].substr(deaths[0].rfind(':') + 1));
    EXPECT_GT(enemyPay, 0);
    const int earned = GameSave::Instance()->GetCurrency();
    ASSERT_GE(journal.lines.size(), 6u);
    ASSERT_EQ(journal.lines[4], Money(enemyPay));
    const int gatePay = std::stoi(journal.lines[5].substr(6)) - enemyPay;
    EXPECT_GT(gatePay, 5);
    EXPECT_GE(journal.shots, 3);

    const int bonus = engine::SceneObject::Find("Canvas/SafeArea/SuccessPanel")
                          ->GetComponent<SuccessPanel>()
                          ->_earnLevelEnd;
    EXPECT_GE(bonus, static_cast<int>(0.1f * static_cast<float>(earned)));
    EXPECT_LE(bonus, static_cast<int>(0.4f * static_cast<float>(earned)));
    EXPECT_EQ(Text("Canvas/SafeArea/SuccessPanel/Title"), "LEVEL1");
    EXPECT_EQ(Text("Canvas/SafeArea/SuccessPanel/EarnedBox/Earned"),
              "<sprite=0> " + std::to_string(earned + bonus));
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Money/Amount"), std::to_string(earned));

    ASSERT_TRUE(h->Click(kContinue));
    ASSERT_TRUE(StepUntil(*h, 3, [] { return Shown(kTap) != nullptr; }));
    h->StepSeconds(0.5);

    // The second level on the start screen.
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Level/Text"), "LEVEL2");
    EXPECT_EQ(Text("Canvas/SafeArea/TopBar/Money/Amount"), std::to_string(earned + bonus));
    EXPECT_EQ(engine::SceneObject::Find("Level_Typical"), nullptr);
    const auto* manager = engine::SceneObject::Find("LevelManager")->GetComponent<LevelManager>();
    ASSERT_FALSE(manager->levels.empty());
    EXPECT_NE(engine::SceneObject::Find(manager->levels[0]->Tree().value("name", "")), nullptr);
    EXPECT_EQ(Shown("DataCanvas/Panel"), nullptr) << "the consent is asked once";

    // The hub's announcements, in order: the enemy's pay, the gate's, the
    // money decks of the finish blocks the arrows broke, the success bonus.
    const auto finishRun = std::find(journal.lines.begin(), journal.lines.end(), "FinishRun");
    const auto finish = std::find(finishRun, journal.lines.end(), "Finish");
    ASSERT_NE(finish, journal.lines.end());
    std::vector<std::string> expected = {"Start",         "SimpleShot",
                                         "Run",           "OnGameStarted",
                                         Money(enemyPay), Money(enemyPay + gatePay),
                                         "FinishRun"};
    int balance = enemyPay + gatePay;
    for (auto it = finishRun + 1; it != finish; ++it) {
        ASSERT_EQ(it->rfind("money ", 0), 0u) << *it;
        const int deck = std::stoi(it->substr(6));
        EXPECT_GT(deck, balance);
        balance = deck;
        expected.push_back(*it);
    }
    EXPECT_EQ(balance, earned);
    expected.insert(expected.end(), {"Finish", "OnGameSuccess", Money(earned + bonus),
                                     "OnGameContinueClick", "Start", "SimpleShot"});
    EXPECT_EQ(journal.lines, expected);
    // The log: the player's phases and the analytics hook's lines.
    EXPECT_EQ(LogLines(*h, "CharacterAnimation:GameState:"),
              (std::vector<std::string>{
                  "CharacterAnimation:GameState:Start", "CharacterAnimation:GameState:Run",
                  "CharacterAnimation:GameState:FinishRun", "CharacterAnimation:GameState:Finish",
                  "CharacterAnimation:GameState:Start"}));
    EXPECT_EQ(LogLines(*h, "Start:"), (std::vector<std::string>{"Start:1"}));
    EXPECT_EQ(LogLines(*h, "Continue:"), (std::vector<std::string>{"Continue:1"}));
    EXPECT_EQ(h->Logs().Count(engine::LogType::Error), 0u);
    EXPECT_EQ(h->Logs().Count(engine::LogType::Exception), 0u);

    // Analytics: the plugin received the first launch's events, the consent
    // answer and the level's start and success, each with the standard fields.
    const std::vector<Json> events = PluginEvents(*h);
    const std::vector<std::string> types = Types(events);
    auto at = [&](const std::string& type) {
        return std::find(types.begin(), types.end(), type) - types.begin();
    };
    for (const char* type : {"install", "session_start", "consent_screen_opened",
                             "page1_accept_button_clicked", "level_start", "level_success"}) {
        SCOPED_TRACE(type);
        EXPECT_LT(at(type), static_cast<long>(types.size()));
    }
    EXPECT_LT(at("install"), at("consent_screen_opened"));
    EXPECT_LT(at("page1_accept_button_clicked"), at("level_start"));
    EXPECT_LT(at("level_start"), at("level_success"));
    EXPECT_EQ(std::count(types.begin(), types.end(), "level_start"), 1);
    const Json* accept = Find(events, "page1_accept_button_clicked");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ((*accept)["analytics_consent"], true);
    EXPECT_EQ((*accept)["advertising_consent"], true);
    const Json* start = Find(events, "level_start");
    const Json* success = Find(events, "level_success");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(success, nullptr);
    EXPECT_EQ((*start)["level_id"], 1);
    EXPECT_EQ((*success)["level_id"], 1);
    EXPECT_GT((*success)["level_duration"].get<double>(), 5);
    for (const Json* e : {start, success}) {
        EXPECT_EQ((*e)["sid"], events.front()["sid"]) << "one session";
        EXPECT_EQ((*e)["app_id"], "com.arvelle.game");
        EXPECT_TRUE(e->contains("event_id"));
        EXPECT_TRUE(e->contains("udid"));
    }

    // The save file, as the next launch reads it.
    const Json save = Json::parse(engine::ReadTextFile(h->DataDir() + "/LoomSave/GameData.json"));
    EXPECT_EQ(save["currentLevelIndex"], 1);
    EXPECT_EQ(save["currency"], earned + bonus);
    EXPECT_EQ(save["powerLevel"], 0);
    EXPECT_EQ(save["bowPower"], 0);
    EXPECT_GE(save["highScoreIndex"].get<int>(), 1) << "the arrows broke the first row";
    EXPECT_EQ(save["tutorialLevel"], false);
    EXPECT_EQ(save["statLevels"], Json::array({0, 0, 0, 0, 0, 0}));

    // Quitting keeps the consent in the preferences and the events in the
    // event log file.
    engine::Engine::Shutdown();
    const Json prefs = Json::parse(engine::ReadTextFile(h->DataDir() + "/prefs.json"));
    EXPECT_NE(prefs.dump().find("Consent"), std::string::npos) << prefs.dump();
    const std::vector<std::string> logged =
        Brightloom::EventLogFile::Read(engine::ReadTextFile(h->CacheDir() + "/bl_sf_el11"));
    std::vector<std::string> loggedTypes;
    for (const std::string& text : logged) loggedTypes.push_back(Json::parse(text)["type"]);
    EXPECT_NE(std::find(loggedTypes.begin(), loggedTypes.end(), "level_start"), loggedTypes.end());
    EXPECT_NE(std::find(loggedTypes.begin(), loggedTypes.end(), "level_success"),
              loggedTypes.end());
}
