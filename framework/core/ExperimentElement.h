// One server-side experiment as the settings asset lists it: its identifier
// and the share of devices that take part.
#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace Brightloom {

struct ExperimentElement {
    std::string ExperimentID;
    float Percent = 0;

    static void Describe(engine::Fields<ExperimentElement>& f);
};

}  // namespace Brightloom
