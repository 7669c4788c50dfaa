// The events the analytics core knows by type. Their names on the wire come
// from AnalyticsParameters::standardEventMapping; HardwareInfo has none, so an
// event of that type is never sent.
#pragma once

#include "engine/core/Reflect.h"

namespace Brightloom {

enum class StandardEventType {
    Install,
    SessionStart,
    HardwareInfo,
    Screen,
    Button,
    AdCompleted,
    LevelStarted,
    LevelSucceeded,
    Retention,
    LevelFailed,
    Progress,
    Attribution,
    Log,
    AdStarted,
    AdStarting,
    AdRevenue,
    ABTestStart,
    ABTestEnd,
};

}  // namespace Brightloom

ARVELLE_ENUM(Brightloom::StandardEventType, "Install", "SessionStart", "HardwareInfo", "Screen",
             "Button", "AdCompleted", "LevelStarted", "LevelSucceeded", "Retention", "LevelFailed",
             "Progress", "Attribution", "Log", "AdStarted", "AdStarting", "AdRevenue",
             "ABTestStart", "ABTestEnd");
