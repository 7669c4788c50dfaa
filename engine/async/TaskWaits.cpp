/*
 * Each wait becomes a Waiter holding a task source and the condition that ends it, and Add puts it
 * in one shared list. Tick checks the list and completes the sources that are due. Completing one
 * only posts the awaiting coroutine to the main-thread queue, so it goes on at a later drain and
 * not inside Tick.
 */
#include "engine/async/TaskWaits.h"

#include <memory>
#include <vector>

#include "engine/base/StaticState.h"
#include "engine/base/Time.h"

namespace engine {

namespace {
const bool kResetRegistered = StaticState::OnReset(ResetStage::Work, [] { TaskWaits::Reset(); });
}  // namespace

namespace {

struct Waiter {
    TaskSource<void> source;
    enum class Kind { Frame, Scaled, Unscaled, Until } kind;
    uint64_t frame = 0;
    double until = 0;
    std::function<bool()> predicate;
    CancellationToken token;
    ConnectionId registration = 0;
};

std::vector<std::shared_ptr<Waiter>>& waiters() {
    static std::vector<std::shared_ptr<Waiter>> w;
    return w;
}

Task<void> Add(std::shared_ptr<Waiter> w) {
    if (w->token.IsCancellationRequested()) return Task<void>::FromCanceled();
    // The token keeps this callback, and the waiter keeps the token, so a strong pointer here
    // would form a cycle. Cancelling ends the task at once, but the waiter stays listed until the
    // next Tick.
    std::weak_ptr<Waiter> weak = w;
    w->registration = w->token.Register([weak] {
        if (auto s = weak.lock()) s->source.TrySetCanceled();
    });
    waiters().push_back(w);
    return w->source.GetTask();
}

bool Due(const Waiter& w) {
    switch (w.kind) {
        case Waiter::Kind::Frame:
            return Time::frameCount >= w.frame;
        case Waiter::Kind::Scaled:
            return Time::time >= w.until;
        case Waiter::Kind::Unscaled:
            return Time::unscaledTime >= w.until;
        case Waiter::Kind::Until:
            return w.predicate();
    }
    return true;
}

}  // namespace

Task<void> TaskWaits::Frames(int frames, CancellationToken token) {
    auto w = std::make_shared<Waiter>();
    w->kind = Waiter::Kind::Frame;
    // A negative count is taken as 0, which is due at the next Tick. At frame 10, a wait of 3 is
    // due once frameCount reaches 13.
    w->frame = Time::frameCount + static_cast<uint64_t>(frames < 0 ? 0 : frames);
    w->token = token;
    return Add(w);
}

Task<void> TaskWaits::Seconds(double seconds, TimeKind kind, CancellationToken token) {
    auto w = std::make_shared<Waiter>();
    w->kind = kind == TimeKind::Scaled ? Waiter::Kind::Scaled : Waiter::Kind::Unscaled;
    w->until = (kind == TimeKind::Scaled ? Time::time : Time::unscaledTime) + seconds;
    w->token = token;
    return Add(w);
}

Task<void> TaskWaits::Until(std::function<bool()> predicate, CancellationToken token) {
    auto w = std::make_shared<Waiter>();
    w->kind = Waiter::Kind::Until;
    w->predicate = std::move(predicate);
    w->token = token;
    return Add(w);
}

void TaskWaits::Tick() {
    auto& all = waiters();
    // Waits added while ticking are checked from the next tick on.
    size_t count = all.size();
    for (size_t i = 0; i < count; ++i) {
        // Held by its own pointer because a predicate may add waits, which can reallocate the
        // list.
        auto w = all[i];
        if (w->source.IsDone()) continue;
        bool due;
        try {
            due = Due(*w);
        } catch (...) {
            // A predicate that throws fails its own task, and the other waits are still checked.
            w->source.TrySetException(std::current_exception());
            continue;
        }
        if (due) w->source.TrySetResult();
    }
    // Removal waits until the loop is over so that its indices stay valid. It also drops waits
    // cancelled since the last Tick.
    std::erase_if(all, [](const std::shared_ptr<Waiter>& w) {
        if (!w->source.IsDone()) return false;
        w->token.Unregister(w->registration);
        return true;
    });
}

size_t TaskWaits::Pending() {
    return waiters().size();
}

void TaskWaits::Reset() {
    waiters().clear();
}

}  // namespace engine
