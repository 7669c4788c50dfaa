// An attribution event sent every time, without a count.
#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace Brightloom {

struct RepeatedEventTokenInfo {
    std::string adjustToken;
    std::string firebaseToken;

    static void Describe(engine::Fields<RepeatedEventTokenInfo>& f);
};

}  // namespace Brightloom
