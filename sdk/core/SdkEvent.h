// One callback of an outside SDK, as the SDK publishes it: an engine Signal
// whose handlers are added and removed on the main thread while the SDK
// raises it from its own worker thread. The handler list is guarded, and a
// raise calls the handlers of that moment outside the lock, so a handler may
// add or remove handlers or call back into the SDK. Handlers run on the
// raising thread; whoever needs the main thread queues the work there
// itself, as with a real SDK. There is no binding to an engine object: its
// liveness may only be read on the main thread, so a handler that belongs to
// a component checks that in the work it queues.
#pragma once

#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>

#include "engine/base/Signal.h"

namespace sdk {

template <class Signature>
class SdkEvent;

template <class... Args>
class SdkEvent<void(Args...)> {
public:
    using Handler = std::function<void(Args...)>;

    engine::ConnectionId Connect(Handler handler) {
        std::lock_guard lock(mutex_);
        return signal_.Connect(std::move(handler));
    }
    template <class T>
    engine::ConnectionId Connect(T* target, void (T::*member)(Args...)) {
        static_assert(!std::is_base_of_v<engine::Object, T>,
                      "an engine object's liveness is not readable off the main thread");
        std::lock_guard lock(mutex_);
        return signal_.Connect(target, member);
    }
    bool Disconnect(engine::ConnectionId id) {
        std::lock_guard lock(mutex_);
        return signal_.Disconnect(id);
    }
    template <class T>
    bool Disconnect(T* target, void (T::*member)(Args...)) {
        static_assert(!std::is_base_of_v<engine::Object, T>);
        std::lock_guard lock(mutex_);
        return signal_.Disconnect(target, member);
    }
    void DisconnectAll() {
        std::lock_guard lock(mutex_);
        signal_.Clear();
    }
    bool Empty() const {
        std::lock_guard lock(mutex_);
        return signal_.Empty();
    }
    void Raise(const Args&... args) const {
        typename engine::Signal<void(Args...)>::Snapshot handlers;
        {
            std::lock_guard lock(mutex_);
            handlers = signal_.Take();
        }
        handlers.Raise(args...);
    }

private:
    mutable std::mutex mutex_;
    engine::Signal<void(Args...)> signal_;
};

}  // namespace sdk
