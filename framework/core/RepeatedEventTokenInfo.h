// An attribution event sent every time, without a count.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace Brightloom {

struct RepeatedEventTokenInfo {
    std::string adjustToken;
    std::string firebaseToken;

    ARVELLE_STRUCT(RepeatedEventTokenInfo);
};

}  // namespace Brightloom
