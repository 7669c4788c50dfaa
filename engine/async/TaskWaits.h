// Waits for tasks on the engine's clock: frames, scaled or unscaled seconds and
// conditions. They complete during the frame's routine phase, so the awaiting
// code resumes in that frame's task pump. A cancelled token ends the wait as
// cancelled at once.
#pragma once

#include <functional>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace engine {

enum class TimeKind { Scaled, Unscaled };

class TaskWaits {
public:
    // Completes in the frame `frames` frames after this one (0 = this frame's
    // routine phase).
    static Task<void> Frames(int frames, CancellationToken token = {});
    static Task<void> Seconds(double seconds, TimeKind kind, CancellationToken token = {});
    // Checked once per frame from the next routine phase on.
    static Task<void> Until(std::function<bool()> predicate, CancellationToken token = {});

    static void Tick();
    static size_t Pending();
    static void Reset();
};

}  // namespace engine
