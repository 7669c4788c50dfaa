// An ad network that MnAdvert can choose at start-up. Its Init starts the
// network's SDK and, once the SDK is ready, puts the network's units into
// MnAdvert's slots. The base network has no SDK and completes at once.
#pragma once

#include <string>

#include "engine/async/Task.h"

namespace Brightloom {

class Ad_Network {
public:
    virtual ~Ad_Network() = default;

    virtual std::string DefineName() const { return ""; }
    virtual engine::Task<void> Init();

    // The network's own progress counter; -1 when created.
    int initStep = -1;
    // Set once the network's ad units exist.
    bool hasInit = false;
};

}  // namespace Brightloom
