// One server-side experiment on this device: a yes/no membership drawn once
// (a random number from 0 to 1 kept under "expr_" + id) and active while that
// number is below the experiment's share. The revenue prediction client
// creates them; the endpoints add the active ones to every event.
#pragma once

#include <string>

namespace Brightloom {

class Experiment {
public:
    Experiment(std::string experimentId, float percent);

    float RandomNumber();
    bool IsActive();

    std::string experimentId;
    float percent;
    float randomNumberCache = -1;
};

}  // namespace Brightloom
