// The game's static event hub. Components never call each other to announce
// something: each announcement is one field here. Components subscribe when
// they become active and unsubscribe when they stop; a raise site tests the
// field for handlers before invoking it. The fields outlive scene loads; each
// belongs to the hub, so one Clear empties them all.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/SignalHub.h"
#include "game/core/Event.h"
#include "game/core/GameState.h"
#include "game/core/ShotState.h"
#include "game/core/StatType.h"

namespace Arvelle::core {

class GameEvents {
public:
    GameEvents() = delete;

    // Declared before the fields, which join it as they are constructed.
    static engine::SignalHub& Hub();

    static inline Event<GameState> GameStateChange{Hub()};
    static inline Event<ShotState> ShotStateChange{Hub()};
    // Arrows collected from an arrow item.
    static inline Event<int32_t> CollectArrowRequest{Hub()};
    // The bow's arrow count after a change.
    static inline Event<int32_t> GetArrowCountRequest{Hub()};
    // Arrows the bow takes into the simulation.
    static inline Event<int32_t> SetSimulationArrowCount{Hub()};
    static inline Event<StatType> OnUpgradePurchased{Hub()};
    // Position of the pulled enemy and the index of the soldier it becomes.
    static inline Event<engine::Vector3, int32_t> AddNewSoldier{Hub()};
    static inline Event<> FireRequest{Hub()};
    static inline Event<> Obstacle{Hub()};
    static inline Event<> OnPowerUpRequest{Hub()};
    static inline Event<> OnSimulationEnd{Hub()};
    static inline Event<> OnGameStarted{Hub()};
    static inline Event<> OnGameSuccess{Hub()};
    static inline Event<> OnGameContinueClick{Hub()};
    static inline Event<> SoundMuteRequest{Hub()};
    // The new money balance.
    static inline Event<int32_t> OnCurrencyChanged{Hub()};

    // Removes every handler of every field (engine reset between tests).
    static void Clear();
};

}  // namespace Arvelle::core
