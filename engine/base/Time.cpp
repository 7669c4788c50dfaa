/*
 * Returns the shared clock values to their defaults, with timeScale at 1, in the last stage of a
 * static reset.
 */
#include "engine/base/Time.h"

#include "engine/base/StaticState.h"

namespace engine {

namespace {
const bool kResetRegistered = StaticState::OnReset(ResetStage::Clock, [] { Time::Reset(); });
}  // namespace

void Time::Reset() {
    time = unscaledTime = realtimeSinceStartup = fixedTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    frameCount = 0;
    inFixedStep = false;
}

}  // namespace engine
