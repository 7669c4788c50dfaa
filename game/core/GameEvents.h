// The game's static event hub. Components never call each other to announce
// something: each announcement is one field here. Components subscribe when
// they become active and unsubscribe when they stop; a raise site tests the
// field for handlers before invoking it. The fields outlive scene loads.
#pragma once

#include "engine/base/Math.h"
#include "game/core/Event.h"
#include "game/core/GameState.h"
#include "game/core/ShotState.h"
#include "game/core/StatType.h"

namespace Arvelle::core {

class GameEvents {
public:
    GameEvents() = delete;

    static inline Event<GameState> GameStateChange;
    static inline Event<ShotState> ShotStateChange;
    // Arrows collected from an arrow item.
    static inline Event<int32_t> CollectArrowRequest;
    // The bow's arrow count after a change.
    static inline Event<int32_t> GetArrowCountRequest;
    // Arrows the bow takes into the simulation.
    static inline Event<int32_t> SetSimulationArrowCount;
    static inline Event<StatType> OnUpgradePurchased;
    // Position of the pulled enemy and the index of the soldier it becomes.
    static inline Event<engine::Vector3, int32_t> AddNewSoldier;
    static inline Event<> FireRequest;
    static inline Event<> Obstacle;
    static inline Event<> OnPowerUpRequest;
    static inline Event<> OnSimulationEnd;
    static inline Event<> OnGameStarted;
    static inline Event<> OnGameSuccess;
    static inline Event<> OnGameContinueClick;
    static inline Event<> SoundMuteRequest;
    // The new money balance.
    static inline Event<int32_t> OnCurrencyChanged;

    // Removes every handler of every field (engine reset between tests).
    static void Clear();
};

}  // namespace Arvelle::core
