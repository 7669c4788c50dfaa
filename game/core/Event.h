// A typed game event: the engine's signal under the names the game uses.
//
//     GameEvents::GameStateChange.Subscribe(this, &GameManager::SetGameState);
//     if (!GameEvents::GameStateChange.Empty()) GameEvents::GameStateChange.Invoke(GameState::Run);
//
// Subscribing a pair twice makes it run twice; Unsubscribe removes the most
// recently added equal pair. Invoke calls the handlers subscribed when it
// starts, so handlers added or removed by a handler take effect from the next
// raise on. A handler whose target engine object has been destroyed without
// unsubscribing is skipped rather than called on freed memory.
#pragma once

#include "engine/base/Signal.h"

namespace Arvelle::core {

template <class... Args>
class Event : public engine::Signal<void(Args...)> {
public:
    using engine::Signal<void(Args...)>::Signal;

    template <class T>
    void Subscribe(T* target, void (T::*member)(Args...)) {
        this->Connect(target, member);
    }

    template <class T>
    void Unsubscribe(T* target, void (T::*member)(Args...)) {
        this->Disconnect(target, member);
    }

    void Invoke(Args... args) const { this->Raise(args...); }
};

}  // namespace Arvelle::core
