// Delivers the application's pause, focus and quit to the scene's components:
// every enabled component on an active object of the loaded scenes (the
// active one, then the persistent one), parents before children. The targets
// are gathered first, so a component created by a callback does not hear the
// same event, and one destroyed by a callback is skipped.
#pragma once

#include "engine/platform/Application.h"

namespace engine {

class ApplicationEvents {
public:
    static void Deliver(Application::Event event, bool value);
};

}  // namespace engine
