// How much the framework's analytics pipeline writes to the log: traces at
// DEBUG, recoverable problems at WARNING, caller mistakes at ERROR.
#pragma once

#include "engine/core/Reflect.h"

namespace Brightloom {

enum class LogLevel { DEBUG = 0, WARNING = 1, ERROR = 2, FATAL = 3 };

}  // namespace Brightloom

ARVELLE_ENUM(Brightloom::LogLevel, "DEBUG", "WARNING", "ERROR", "FATAL");
