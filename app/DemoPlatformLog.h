// Writes the platform facts the game sees to the log at Start, in one line:
//   DemoPlatformLog: device=<id> sdk=<n> screen=<w>x<h> safe=<x>,<y>,<w>,<h>
//   refresh=<hz> dpi=<dpi>
// so command-line overrides can be checked from a run's output. Linked into
// the player only.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace app {

class DemoPlatformLog : public engine::Behaviour {
    ARVELLE_TYPE(DemoPlatformLog, engine::Behaviour)
protected:
    void Start() override;
};

}  // namespace app
