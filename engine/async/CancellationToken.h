// Cooperative cancellation: a source hands out tokens; cancelling the source
// runs the callbacks registered on its tokens (once) and makes every wait that
// watches a token end as cancelled. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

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
    // Runs at once if already cancelled. Returns an id for Unregister.
    int Register(std::function<void()> callback) const;
    void Unregister(int id) const;

private:
    friend class CancellationSource;
    struct State {
        bool cancelled = false;
        int nextId = 1;
        std::vector<std::pair<int, std::function<void()>>> callbacks;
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

inline int CancellationToken::Register(std::function<void()> callback) const {
    if (!state_) return 0;
    if (state_->cancelled) {
        callback();
        return 0;
    }
    int id = state_->nextId++;
    state_->callbacks.emplace_back(id, std::move(callback));
    return id;
}

inline void CancellationToken::Unregister(int id) const {
    if (!state_) return;
    auto& cbs = state_->callbacks;
    for (auto it = cbs.begin(); it != cbs.end(); ++it)
        if (it->first == id) {
            cbs.erase(it);
            return;
        }
}

inline void CancellationSource::Cancel() {
    if (state_->cancelled) return;
    state_->cancelled = true;
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    for (auto& [_, cb] : callbacks) cb();
}

}  // namespace engine
