// Makes the game render at the display's refresh rate instead of the
// engine's default, and puts that target back after a scene change, after
// the close of an interstitial or rewarded ad and on the return from the
// background (each of which may have changed it). Starts at order 1 of
// InitBeforeStart.
#pragma once

#include <any>

#include "engine/async/Task.h"

namespace Loomkit {

class SetFrameRate {
public:
    static void Register();
    static engine::Task<void> InitBeforeStart(std::any value);
    static engine::Task<void> OnApplication_Pause(bool paused);

    static int TargetFrameRate();
    // Changes the target at most once a second, and only to a new value.
    static void SetTargetFrameRate(int value);

    // Unscaled time of the last change through SetTargetFrameRate.
    static inline float timeSetFrameRate = -1;
    // The frame rate the game asks for; the display's refresh rate, read
    // when the class is first used.
    static inline int targetFrameRate = 0;

private:
    static void ReadDisplay();
    static void Apply();
    static inline bool displayRead_ = false;
};

}  // namespace Loomkit
