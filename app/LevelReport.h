// What happened in each level of a run, gathered from the game's own events
// (the run's start, its success, money changes, purchases, shots and arrow
// pickups) and from scene loads, whoever plays: the autoplay, an input script
// or a person. One level lasts from the scene load that creates it to the next
// load; it ends "won" when that load follows a won run, "failed" when the
// autoplay gave up on it (with the reason), "restarted" when it was reloaded
// without a win, and "unfinished" when the program stopped during it.
//
// It only listens: it never raises a game event nor changes game state, so a
// run with a report plays exactly as one without.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/DataFile.h"
#include "engine/base/Ref.h"
#include "engine/base/ScopedConnection.h"
#include "engine/base/Signal.h"
#include "game/core/GameState.h"
#include "game/core/StatType.h"

namespace Arvelle::core {
class BowController;
}

namespace app {

class LevelReport {
public:
    struct Upgrade {
        Arvelle::core::StatType stat = Arvelle::core::StatType::NONE;
        int price = 0;
    };

    struct Level {
        int index = -1;            // saved level index (shown as index + 1)
        std::string templateName;  // resource path of the level template
        std::string result = "unfinished";
        std::string reason;             // why a level failed
        double duration = 0;            // simulated seconds from the tap to the end of the run
        int moneyEarned = 0;            // every rise of the balance, end bonus included
        int arrowsFired = 0;            // the player's arrows and hook arrows
        int arrowsCollected = 0;        // arrows brought to the quiver wall
        int obstaclesHit = 0;           // bumps that threw the character back
        std::vector<Upgrade> upgrades;  // bought on this level's screens
        // The price of the next level of each stat on the upgrade buttons, as
        // the level's start screen showed it.
        std::map<Arvelle::core::StatType, int> prices;
        int balanceAtStart = 0;
        int balanceAtEnd = 0;

        // Book-keeping while the level is played.
        bool started = false, succeeded = false;
        double startTime = 0, endTime = 0;
        bool sampled = false;
    };

    // The stats that have an upgrade button.
    static const std::vector<Arvelle::core::StatType>& UpgradableStats();
    static std::string StatName(Arvelle::core::StatType stat);

    LevelReport();
    ~LevelReport();
    LevelReport(const LevelReport&) = delete;
    LevelReport& operator=(const LevelReport&) = delete;

    // Listens from now on; call before the engine boots so the first scene
    // load counts.
    void Attach();
    void Detach();

    // Between frames: reads what the level shows once it is there.
    void Sample();
    // The current level cannot be finished; the next load ends it as failed.
    void Fail(const std::string& reason);
    // The program stops: the level being played stays "unfinished".
    void Close();

    // Levels that ended (won, failed or restarted).
    size_t LevelEnds() const { return ends_; }
    const std::vector<Level>& Levels() const { return levels_; }
    Level* Current() { return levels_.empty() ? nullptr : &levels_.back(); }
    // Scene loads so far, so a caller can tell a new level from the old one.
    uint64_t Loads() const { return loads_; }

    engine::Json ToJson(bool autoplay, bool seeded, uint64_t seed) const;
    // False with `error` set when the file cannot be written.
    static bool WriteFile(const std::string& path, const engine::Json& report, std::string& error);

private:
    void OnSceneLoaded();
    void EndLevel();
    void OnStateChange(Arvelle::core::GameState state);
    void OnCurrencyChanged(int32_t balance);
    void OnUpgradePurchased(Arvelle::core::StatType stat);
    void OnFireRequest();

    std::vector<Level> levels_;
    size_t ends_ = 0;
    uint64_t loads_ = 0;
    bool haveBalance_ = false;
    int balance_ = 0;
    int pendingPrice_ = 0;  // the spend announced before the purchase event
    bool hookArrows_ = false;
    int hooksSeen_ = 0;
    std::string failReason_;
    bool failed_ = false;
    engine::Ref<Arvelle::core::BowController> bow_;  // the player's, of this level
    std::vector<engine::ScopedConnection> connections_;
};

}  // namespace app
