// The collection pipelines an endpoint can feed.
#pragma once

#include "engine/core/Reflect.h"

namespace Brightloom {

enum class EndpointType { Default, Bigquery, Snowflake };

}  // namespace Brightloom

ARVELLE_ENUM(Brightloom::EndpointType, "Default", "Bigquery", "Snowflake");
