#include "engine/base/Time.h"

namespace engine {

void Time::Reset() {
    time = unscaledTime = realtimeSinceStartup = fixedTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    frameCount = 0;
    inFixedStep = false;
}

}  // namespace engine
