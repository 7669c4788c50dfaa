/*
 * Turns two game events into a log line and an analytics call each. The subscriptions last from
 * Awake to OnDestroy, and both handlers read the level from GameSave at the moment of the event,
 * so without a registered GameSave they do nothing.
 */
#include "game/core/AnalyticsLogger.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "framework/analytics/Analytics.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"

namespace Arvelle::core {

void AnalyticsLogger::Describe(engine::Fields<AnalyticsLogger>&) {}

void AnalyticsLogger::Awake() {
    GameEvents::OnGameContinueClick.Subscribe(this, &AnalyticsLogger::OnGameContinueClick);
    GameEvents::OnGameStarted.Subscribe(this, &AnalyticsLogger::OnGameStarted);
}

void AnalyticsLogger::OnDestroy() {
    GameEvents::OnGameContinueClick.Unsubscribe(this, &AnalyticsLogger::OnGameContinueClick);
    GameEvents::OnGameStarted.Unsubscribe(this, &AnalyticsLogger::OnGameStarted);
}

void AnalyticsLogger::OnGameContinueClick() {
    GameSave* save = GameSave::Instance();
    if (!save) return;
    const int level = save->CurrentLevel();
    engine::Log::Message("Continue:" + std::to_string(level));
    Brightloom::Analytics::LogLevelSucceeded(level, 0);
}

void AnalyticsLogger::OnGameStarted() {
    GameSave* save = GameSave::Instance();
    if (!save) return;
    // The saved index counts from 0, so index 0 is reported as level 1; the continue handler adds
    // nothing because the index has advanced by then.
    const int level = save->CurrentLevel() + 1;
    engine::Log::Message("Start:" + std::to_string(level));
    Brightloom::Analytics::LogLevelStarted(level);
}

void AnalyticsLogger::OnGameSuccess() {}

}  // namespace Arvelle::core
