// One server-side experiment as the settings asset lists it: its identifier
// and the share of devices that take part.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace Brightloom {

struct ExperimentElement {
    std::string ExperimentID;
    float Percent = 0;

    ARVELLE_STRUCT(ExperimentElement);
};

}  // namespace Brightloom
