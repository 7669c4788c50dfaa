// Cooperative cancellation: a source hands out tokens; cancelling the source
// runs the callbacks registered on its tokens (once) and makes every wait that
// watches a token end as cancelled. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include "engine/base/Signal.h"

namespace engine {

// The failure a cancelled task ends with.
class TaskCanceledException : public std::runtime_error {
public:
    TaskCanceledException() : std::runtime_error("A task was canceled.") {}
};

class CancellationToken {
public:
    CancellationToken() = default;  // never cancelled
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    bool CanBeCanceled() const { return state_ != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw TaskCanceledException();
    }
    // Runs at once if already cancelled (and returns 0). Returns an id for
    // Unregister.
    ConnectionId Register(std::function<void()> callback) const;
    void Unregister(ConnectionId id) const;

private:
    friend class CancellationSource;
    struct State {
        bool cancelled = false;
        Signal<void()> callbacks;
    };
    explicit CancellationToken(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

class CancellationSource {
public:
    CancellationSource() : state_(std::make_shared<CancellationToken::State>()) {}

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled; }
    void Cancel();

private:
    std::shared_ptr<CancellationToken::State> state_;
};

inline ConnectionId CancellationToken::Register(std::function<void()> callback) const {
    if (!state_) return 0;
    if (state_->cancelled) {
        callback();
        return 0;
    }
    return state_->callbacks.Connect(std::move(callback));
}

inline void CancellationToken::Unregister(ConnectionId id) const {
    if (state_) state_->callbacks.Disconnect(id);
}

inline void CancellationSource::Cancel() {
    if (state_->cancelled) return;
    state_->cancelled = true;
    // Each callback runs once: the list is emptied before any of them runs.
    auto callbacks = state_->callbacks.Take();
    state_->callbacks.Clear();
    callbacks.Raise();
}

}  // namespace engine
