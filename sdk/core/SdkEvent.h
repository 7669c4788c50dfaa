// One callback of an outside SDK, as the SDK publishes it: any number of
// handlers, added and removed from the main thread, raised from the SDK's own
// worker thread. Unlike the engine's signals this one is safe across threads:
// the handler list is guarded, and a raise calls a copy of it outside the
// lock, so a handler may add or remove handlers or call back into the SDK.
// Handlers run on the raising thread; whoever needs the main thread queues
// the work there itself (as with a real SDK).
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

template <class Signature>
class SdkEvent;

template <class... Args>
class SdkEvent<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Disconnect.
    int Connect(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void Disconnect(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    void DisconnectAll() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return handlers_.empty();
    }
    void Raise(const Args&... args) const {
        std::vector<std::pair<int, Handler>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (auto& [id, handler] : copy) handler(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

}  // namespace sdk
