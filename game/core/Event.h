// A typed multicast event: an ordered list of handlers, each a target object
// and one of its member functions, so that the same pair can be removed again.
//
//     GameEvents::GameStateChange.Subscribe(this, &GameManager::SetGameState);
//     if (!GameEvents::GameStateChange.Empty()) GameEvents::GameStateChange.Invoke(GameState::Run);
//
// Subscribing a pair twice makes it run twice; Unsubscribe removes the most
// recently added equal pair. Invoke calls a copy of the list taken when it
// starts, so handlers added or removed by a handler take effect from the next
// raise on. A handler whose target engine object has been destroyed without
// unsubscribing is skipped rather than called on freed memory.
#pragma once

#include <cstring>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"

namespace Arvelle::core {

template <class... Args>
class Event {
public:
    template <class T>
    void Subscribe(T* target, void (T::*member)(Args...)) {
        handlers_.push_back(Make(target, member));
    }

    template <class T>
    void Unsubscribe(T* target, void (T::*member)(Args...)) {
        const Handler wanted = Make(target, member);
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->SameAs(wanted)) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }

    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot)
            if (!h.checkAlive || h.alive) h.call(h.target, h.member, args...);
    }

    void Clear() { handlers_.clear(); }

private:
    // Member function pointers are compared by their bytes together with
    // their type, which identifies the pair without knowing the target class.
    using MemberBytes = unsigned char[2 * sizeof(void*)];

    struct Handler {
        void* target = nullptr;
        std::type_index memberType = typeid(void);
        MemberBytes member{};
        void (*call)(void* target, const MemberBytes& member, Args... args) = nullptr;
        bool checkAlive = false;
        engine::Ref<engine::Object> alive;

        bool SameAs(const Handler& other) const {
            return target == other.target && memberType == other.memberType &&
                   std::memcmp(member, other.member, sizeof(MemberBytes)) == 0;
        }
    };

    template <class T>
    static Handler Make(T* target, void (T::*member)(Args...)) {
        using Member = void (T::*)(Args...);
        static_assert(sizeof(Member) <= sizeof(MemberBytes));
        Handler h;
        h.target = target;
        h.memberType = typeid(Member);
        std::memcpy(h.member, &member, sizeof(Member));
        h.call = [](void* t, const MemberBytes& bytes, Args... args) {
            Member m;
            std::memcpy(&m, bytes, sizeof(Member));
            (static_cast<T*>(t)->*m)(args...);
        };
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            h.checkAlive = true;
            h.alive = engine::Ref<engine::Object>(static_cast<engine::Object*>(target));
        }
        return h;
    }

    std::vector<Handler> handlers_;
};

}  // namespace Arvelle::core
