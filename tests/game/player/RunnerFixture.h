// Shared pieces of the runner's tests: the game managers over a fresh record
// and stat tables, a GameManager, and whatever objects a test adds; helpers
// that raise phase changes as the game does and journal the events the
// runner raises.
#pragma once

#include <string>
#include <vector>

#include "../core/GameFixture.h"
#include "engine/harness/Harness.h"
#include "game/core/GameEvents.h"
#include "game/core/GameState.h"

namespace runnertest {

// The managers' scene (GameSave, PlayerStatManager, GameManager) with
// `objects` added, booted and stepped once, so the start step announced Start.
struct RunnerFixture {
    engine::Harness h;
    Arvelle::core::GameData* data = nullptr;

    explicit RunnerFixture(const std::string& objects = "", int levelIndex = 0);
    void Load(const std::string& objects);
    // Sets the extra part of a stat so that its total is `total` (base values
    // at upgrade level 0: speed 1, range 2, power 0, income 1).
    void SetTotal(Arvelle::core::StatType type, float total);
};

void Raise(Arvelle::core::GameState state);

// Journals the runner's events in order.
class RunnerJournal {
public:
    RunnerJournal();
    ~RunnerJournal();
    std::vector<std::string> lines;

    void GameStateChange(Arvelle::core::GameState s);
    void FireRequest();
    void OnSimulationEnd();
    void SetSimulationArrowCount(int32_t n);
    void GetArrowCountRequest(int32_t n);
    void AddNewSoldier(engine::Vector3 at, int32_t index);
    void Obstacle();
};

}  // namespace runnertest
