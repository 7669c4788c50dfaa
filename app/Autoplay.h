// Plays the game by itself (`arvelle --autoplay`), through the input a player
// gives: it taps the screens' buttons (the consent panel's accept, the upgrade
// buttons, the start area, continue after a won level, restart when a level
// cannot be finished) and steers the run with a held pointer dragged left and
// right, exactly as a finger would, so a recording of its input replays the
// run. Before each frame it looks at the scene, decides, and hands back at
// most one action; the program performs it (and records it). It never
// touches game state itself.
//
// Steering: the things ahead on the track are read into `TrackThing`s and
// `AutoplayPlanner` picks the lane; the pointer then moves toward it at a
// finger's pace. Between levels it buys upgrades: while one is affordable,
// the stat whose next level is cheapest for its weight (power first, then
// income, speed and range), one press at a time, each logged. A level that
// cannot be finished (the run takes too long, the character runs past the
// finish, the start screen does not start) is reported as failed with the
// reason and restarted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayPlanner.h"
#include "app/InputScript.h"
#include "app/LevelReport.h"
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/StatType.h"

namespace app {

class Autoplay {
public:
    // Seconds of simulated run after which a level counts as not finishable.
    static constexpr double kRunTimeLimit = 240;
    // Seconds on one screen before the autoplay gives up on it.
    static constexpr double kScreenTimeLimit = 30;
    // How fast the character is steered across the track, world units per second.
    static constexpr float kSteerSpeed = 9;
    // Where the finger touches the screen while steering (fraction from the
    // bottom): below the top bar's buttons, above the upgrade panel.
    static constexpr float kSteerY = 0.3f;

    explicit Autoplay(LevelReport& report);

    // What to do before the frame that starts at unscaled time `now`.
    std::optional<InputScript::Action> Next(double now);

    // The weight of a stat when choosing what to buy.
    static float UpgradeWeight(Arvelle::core::StatType stat);
    // Of the affordable stats with their next prices, the one to buy, or NONE.
    struct Offer {
        Arvelle::core::StatType stat;
        int price;
        bool affordable;
    };
    static Arvelle::core::StatType ChooseUpgrade(const std::vector<Offer>& offers);

    // "Canvas/SafeArea/StartScreen/TapArea" for that object.
    static std::string PathOf(const engine::SceneObject& object);

private:
    std::optional<InputScript::Action> OnStartScreen(double now);
    std::optional<InputScript::Action> OnFinish(double now);
    std::optional<InputScript::Action> Steer(double now);
    std::optional<InputScript::Action> GiveUp(double now, const std::string& reason);
    std::optional<InputScript::Action> Restart(double now);
    std::optional<InputScript::Action> Click(double now, const std::string& path);
    std::optional<InputScript::Action> Pointer(InputScript::Kind kind, float x);
    void ReadTrack();

    LevelReport& report_;
    uint64_t loads_ = 0;
    double loadedAt_ = 0;
    double lastClick_ = -1;
    double runStartedAt_ = -1;
    double successSeenAt_ = -1;
    bool continueClicked_ = false;
    bool restartClicked_ = false;
    std::string failure_;  // why the level is being restarted
    bool held_ = false;
    float pointerX_ = 0.5f;  // screen fraction of the held pointer
    float target_ = 0;
    int framesSinceRead_ = 0;
    int framesSinceSearch_ = 0;
    int framesSinceConsent_ = 0;
    bool consentShown_ = false;
    std::vector<engine::Ref<engine::SceneObject>> seen_;  // the things of the level
    engine::Ref<engine::SceneObject> player_;
    std::vector<TrackThing> things_;
    float finishZ_ = 0;  // the far end of the finish ladder; 0 before it is seen
};

}  // namespace app
