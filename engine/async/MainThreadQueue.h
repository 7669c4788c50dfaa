// The one structure other threads may touch: a lock-free multi-producer queue
// of actions that the main thread drains once per frame. Actions queued while
// the drain runs are run by the same drain. A failing action is logged and the
// drain goes on.
#pragma once

#include <functional>
#include <thread>

namespace engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    static void Post(Action action);
    // Runs queued actions until the queue is empty; returns how many ran.
    static size_t Drain();
    static size_t ApproximateSize();

    static void SetMainThread(std::thread::id id);
    static bool IsMainThread();
    static void Reset();
};

}  // namespace engine
