// The one typed signal of the tree: an ordered list of handlers that a raise
// calls in the order they were connected.
//
//     Signal<void(bool)> paused;
//     ConnectionId id = paused.Connect([](bool p) { ... });     // any callable
//     paused.Connect(this, &Menu::OnPaused);                    // object + member
//     paused.Connect(*component, [this](bool) { ... });         // bound to an owner
//     paused.Raise(true);
//     paused.Disconnect(id);  paused.Disconnect(this, &Menu::OnPaused);
//
// Connecting the same pair twice makes it run twice; disconnecting a pair
// removes the most recently connected equal one. A raise calls the handlers
// connected when it starts: one connected during the raise first runs at the
// next raise, and one disconnected during the raise still runs in this one
// (as it would if the raise had reached it first), so listeners that switch
// each other off all hear the raise that caused it. A handler whose target,
// or whose owner, is an engine Object that has been destroyed is never
// called and is dropped from the list. A handler that throws ends the raise
// and the failure reaches the raiser. Signals are used on the main thread; a
// caller that must raise elsewhere takes a Snapshot under its own lock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/HandlerKey.h"
#include "engine/base/Object.h"
#include "engine/base/ScopedConnection.h"
#include "engine/base/SignalHub.h"

namespace engine {

template <class Signature>
class Signal;

template <class... A>
class Signal<void(A...)> {
    struct Entry;
    using List = std::vector<Entry>;

public:
    using Handler = std::function<void(A...)>;

    Signal() = default;
    // A member of an event hub: the hub's Clear empties it with the others.
    explicit Signal(SignalHub& hub) : hub_(&hub) {
        hub.Add(this, [](void* self) { static_cast<Signal*>(self)->Clear(); });
    }
    ~Signal() {
        if (hub_) hub_->Remove(this);
    }
    // Connections name this signal, so it stays where it was made.
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Any callable. Returns the id that disconnects it; an empty handler is
    // not connected and gets 0.
    ConnectionId Connect(Handler handler) {
        return Add(HandlerKey::Unique(), Life{}, std::move(handler));
    }

    // A callable that belongs to an engine object: once the object is
    // destroyed the handler is no longer called.
    ConnectionId Connect(const Object& owner, Handler handler) {
        return Add(HandlerKey::Unique(), Life::Of(&owner), std::move(handler));
    }

    // A member function on its object; the pair disconnects it again. When
    // the object is an engine Object, its destruction disconnects it too.
    template <class T>
    ConnectionId Connect(T* target, void (T::*member)(A...)) {
        if (!target || !member) return 0;
        return Add(HandlerKey::Member(target, member), Life::Of(target),
                   [target, member](A... args) { (target->*member)(std::forward<A>(args)...); });
    }

    // Returns false when no handler has that id (already gone, or 0).
    bool Disconnect(ConnectionId id) { return state_ && state_->Erase(id); }

    // Removes the most recently connected handler for this pair; false when
    // there is none.
    template <class T>
    bool Disconnect(T* target, void (T::*member)(A...)) {
        if (!state_ || !state_->list) return false;
        const HandlerKey key = HandlerKey::Member(target, member);
        const List& list = *state_->list;
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].key == key) {
                state_->EraseAt(i);
                return true;
            }
        return false;
    }

    // Disconnects the handler with this id when the returned object goes.
    [[nodiscard]] ScopedConnection Scoped(ConnectionId id) {
        if (!id || !state_) return {};
        return ScopedConnection(std::weak_ptr<void>(state_), id, [](void* state, ConnectionId i) {
            static_cast<State*>(state)->Erase(i);
        });
    }

    // The handlers of this moment, to be raised later: for a caller that
    // takes it under its own lock and raises outside it; that caller changes
    // the signal under the same lock.
    class Snapshot {
    public:
        void Raise(A... args) const {
            if (!list_) return;
            for (const Entry& entry : *list_)
                if (entry.life.Alive()) entry.call(args...);
        }
        bool Empty() const { return !list_ || list_->empty(); }

    private:
        friend class Signal;
        std::shared_ptr<const List> list_;
    };

    Snapshot Take() const {
        Snapshot snapshot;
        if (state_) {
            state_->DropDead();
            snapshot.list_ = state_->list;
            state_->shared = state_->list != nullptr;
        }
        return snapshot;
    }

    void Raise(A... args) const {
        if (!state_ || !state_->list || state_->list->empty()) return;
        Take().Raise(args...);
    }

    // Handlers that would be called: those of destroyed objects do not count.
    size_t Count() const {
        if (!state_) return 0;
        state_->DropDead();
        return state_->list ? state_->list->size() : 0;
    }
    bool Empty() const { return Count() == 0; }

    void Clear() {
        if (state_) state_->list.reset();
    }

private:
    // Whether the handler's object still lives; unbound handlers always do.
    struct Life {
        bool bound = false;
        uint32_t slot = 0;
        uint32_t generation = 0;

        template <class T>
        static Life Of(const T* target) {
            if constexpr (std::is_base_of_v<Object, T>) {
                if (!target) return {};
                const Object* object = target;
                return Life{true, object->Slot(), object->Generation()};
            } else {
                return {};
            }
        }
        bool Alive() const { return !bound || Object::IsAlive(slot, generation); }
    };

    struct Entry {
        ConnectionId id;
        HandlerKey key;
        Life life;
        Handler call;
    };

    // The list is shared with the snapshots (raises in progress) and copied
    // before the first change after one was taken, so a raise costs no copy
    // and no allocation. That rule reads no reference count, so a snapshot
    // may be dropped on another thread: the caller's lock orders Take and
    // changes. The state is shared with scoped connections, which may
    // outlive the signal.
    struct State {
        std::shared_ptr<List> list;
        // A snapshot may hold `list`: change a copy.
        bool shared = false;
        // Dead handlers are dropped when the list is read; a signal that is
        // only ever connected to drops them once the list has doubled.
        size_t dropAt = 8;

        List& Writable() {
            if (!list) {
                list = std::make_shared<List>();
            } else if (shared) {
                list = std::make_shared<List>(*list);
            }
            shared = false;
            return *list;
        }
        void EraseAt(size_t index) {
            List& l = Writable();
            l.erase(l.begin() + static_cast<std::ptrdiff_t>(index));
        }
        bool Erase(ConnectionId id) {
            if (!list) return false;
            for (size_t i = 0; i < list->size(); ++i)
                if ((*list)[i].id == id) {
                    EraseAt(i);
                    return true;
                }
            return false;
        }
        void DropDead() {
            if (!list) return;
            auto dead = [](const Entry& e) { return !e.life.Alive(); };
            if (std::none_of(list->begin(), list->end(), dead)) return;
            std::erase_if(Writable(), dead);
        }
    };

    ConnectionId Add(HandlerKey key, Life life, Handler handler) {
        if (!handler) return 0;
        if (!state_) state_ = std::make_shared<State>();
        if (state_->list && state_->list->size() >= state_->dropAt) {
            state_->DropDead();
            state_->dropAt = std::max<size_t>(8, 2 * state_->list->size());
        }
        const ConnectionId id = NextConnectionId();
        state_->Writable().push_back(Entry{id, key, life, std::move(handler)});
        return id;
    }

    mutable std::shared_ptr<State> state_;
    SignalHub* hub_ = nullptr;
};

}  // namespace engine
