// A typed multicast callback: handlers are added and removed, and raising it
// calls every handler over a copy of the list, so a handler may add or remove
// handlers while it runs. Raising an empty one does nothing. Handlers bound
// to (object, member function) can be removed by naming the same pair again;
// any other handler is removed through the id that Add returned. A handler
// that throws stops the raise and the failure reaches the raiser.
#pragma once

#include <cstring>
#include <functional>
#include <typeindex>
#include <utility>
#include <vector>

namespace Loomkit {

template <class... Args>
class Multicast {
public:
    using Handler = std::function<void(Args...)>;

    // Returns the id to remove the handler with; empty handlers are ignored (0).
    int Add(Handler handler) {
        if (!handler) return 0;
        int id = nextId_++;
        entries_.push_back(Entry{id, nullptr, typeid(void), {}, std::move(handler)});
        return id;
    }

    template <class C>
    int Add(C* target, void (C::*member)(Args...)) {
        if (!target || !member) return 0;
        int id = nextId_++;
        Entry e{
            id, target, typeid(C), {}, [target, member](Args... a) { (target->*member)(a...); }};
        static_assert(sizeof(member) <= sizeof(e.memberBytes));
        std::memcpy(e.memberBytes, &member, sizeof(member));
        entries_.push_back(std::move(e));
        return id;
    }

    void Remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return;
            }
    }

    // Removes the last handler added for this (object, member function).
    template <class C>
    void Remove(C* target, void (C::*member)(Args...)) {
        unsigned char bytes[sizeof(Entry::memberBytes)] = {};
        std::memcpy(bytes, &member, sizeof(member));
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->target == target && it->type == typeid(C) &&
                std::memcmp(it->memberBytes, bytes, sizeof(bytes)) == 0) {
                entries_.erase(std::next(it).base());
                return;
            }
    }

    void Invoke(Args... args) const {
        auto copy = entries_;
        for (auto& e : copy) e.call(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        int id;
        const void* target;
        std::type_index type;
        unsigned char memberBytes[2 * sizeof(void*)];
        Handler call;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace Loomkit
