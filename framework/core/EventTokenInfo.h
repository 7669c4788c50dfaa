// An attribution milestone: when a counter reaches `count`, the event is sent
// with the attribution SDK's token and under the app backend's event name.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace Brightloom {

struct EventTokenInfo {
    int count = 1;
    std::string adjustToken;
    std::string firebaseToken;

    ARVELLE_STRUCT(EventTokenInfo);
};

}  // namespace Brightloom
