// One A/B test as the settings asset lists it: its name, the share of devices
// that take part (a fraction from 0 to 1) and the number of groups.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace Brightloom {

struct ABTestElement {
    std::string Name;
    float Percent = 0;
    int GroupCount = 0;

    ARVELLE_STRUCT(ABTestElement);
};

}  // namespace Brightloom
