// One callback of an outside SDK, as the SDK publishes it: an engine Signal
// whose handlers are added and removed on the main thread while the SDK
// raises it from its own worker thread. The handler list is guarded, and a
// raise calls the handlers of that moment outside the lock, so a handler may
// add or remove handlers or call back into the SDK. Handlers bound to an
// engine object that has been destroyed are skipped, as with any Signal.
// Handlers run on the raising thread; whoever needs the main thread queues
// the work there itself, as with a real SDK.
#pragma once

#include <functional>
#include <mutex>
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
    engine::ConnectionId Connect(const engine::Object& owner, Handler handler) {
        std::lock_guard lock(mutex_);
        return signal_.Connect(owner, std::move(handler));
    }
    template <class T>
    engine::ConnectionId Connect(T* target, void (T::*member)(Args...)) {
        std::lock_guard lock(mutex_);
        return signal_.Connect(target, member);
    }
    bool Disconnect(engine::ConnectionId id) {
        std::lock_guard lock(mutex_);
        return signal_.Disconnect(id);
    }
    template <class T>
    bool Disconnect(T* target, void (T::*member)(Args...)) {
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
