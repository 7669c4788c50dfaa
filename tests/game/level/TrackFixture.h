// Shared pieces of the arrow and track tests: the managers' scene (game
// manager, save, stats) over the core tests' record and stat tables, arrows
// from the authored templates, a probe target that takes arrows, and a
// journal of the events the track raises.
#pragma once

#include <string>
#include <vector>

#include "../core/GameFixture.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "game/core/GameData.h"
#include "game/core/GameEvents.h"
#include "game/player/ArrowController.h"

namespace tracktest {

// The managers booted over a fresh record with the given power level and the
// core tests' stat tables: a total range of 2 (arrows fly 24 units), attack
// speed 1, damage 1..10 by power level, soldier damage 0.5, 1. One frame is
// stepped, so the managers have started.
struct TrackFixture {
    engine::Harness h;
    Arvelle::core::GameData* data = nullptr;

    explicit TrackFixture(int powerLevel = 0, double frameTime = 1.0 / 60.0,
                          const std::string& extraObjects = "");

    // An arrow from a template ("Track/Arrow", "Track/EnemyArrow", ...) at
    // `pos`; a speed of 0 or more replaces the template's.
    Arvelle::core::ArrowController& Arrow(const engine::Vector3& pos,
                                          const std::string& templ = "Track/Arrow",
                                          float speed = -1);
    // An arrow flown into whatever stands at `z` (from 3 units before it, or
    // after it for enemy arrows, at x, y), stepping until the arrow is gone.
    // True when a target took it.
    bool Shoot(float z, const std::string& templ = "Track/Arrow", float x = 0, float y = 1.5f);
    // A template instance at `pos`, awake but not yet started.
    engine::SceneObject& Place(const std::string& templ, const engine::Vector3& pos);
    // A "Player" trigger moved to `pos`, with a fixed step run there.
    engine::SceneObject& Player(const engine::Vector3& pos, float depth = 1);
    void MovePlayer(engine::SceneObject& player, const engine::Vector3& pos);
    // Raises a shot mode change, as a cart does.
    static void Shot(Arvelle::core::ShotState s);
    static void State(Arvelle::core::GameState s);
};

// A thin trigger that takes every arrow reaching it, once per arrow, the way
// the track's targets do, and counts them.
class ArrowProbe : public engine::Component {
public:
    int hits = 0;
    float damage = 0;
    void OnTriggerEnter(engine::Collider& other) override;
};
// A probe `thickness` units deep at z, 4 wide and high.
ArrowProbe& AddProbe(float z, float thickness, const std::string& name = "Probe");

// Journals the track's events in order.
class TrackJournal {
public:
    TrackJournal();
    ~TrackJournal();
    std::vector<std::string> lines;

    void GameStateChange(Arvelle::core::GameState s);
    void ShotStateChange(Arvelle::core::ShotState s);
    void CollectArrowRequest(int32_t n);
    void OnPowerUpRequest();
    void OnGameSuccess();
    void OnCurrencyChanged(int32_t balance);
};

}  // namespace tracktest
