// A typed multicast callback: the engine's signal under the names the
// framework uses. Handlers are added and removed, and raising it calls the
// handlers added when the raise starts, so a handler may add or remove
// handlers while it runs. Raising an empty one does nothing. Handlers bound
// to (object, member function) can be removed by naming the same pair again;
// any other handler is removed through the id that Add returned. A handler of
// an engine object that has been destroyed is not called. A handler that
// throws stops the raise and the failure reaches the raiser.
#pragma once

#include <utility>

#include "engine/base/Signal.h"

namespace Loomkit {

template <class... Args>
class Multicast : public engine::Signal<void(Args...)> {
    using Base = engine::Signal<void(Args...)>;

public:
    using Handler = typename Base::Handler;
    using Base::Base;

    // Returns the id to remove the handler with; empty handlers are ignored (0).
    engine::ConnectionId Add(Handler handler) { return this->Connect(std::move(handler)); }
    // A handler that belongs to an engine object and ends with it.
    engine::ConnectionId Add(const engine::Object& owner, Handler handler) {
        return this->Connect(owner, std::move(handler));
    }
    template <class C>
    engine::ConnectionId Add(C* target, void (C::*member)(Args...)) {
        return this->Connect(target, member);
    }

    void Remove(engine::ConnectionId id) { this->Disconnect(id); }
    // Removes the last handler added for this (object, member function).
    template <class C>
    void Remove(C* target, void (C::*member)(Args...)) {
        this->Disconnect(target, member);
    }

    void Invoke(Args... args) const { this->Raise(args...); }
    void operator()(Args... args) const { this->Raise(args...); }
};

}  // namespace Loomkit
