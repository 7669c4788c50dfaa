// The handler type of the ordered handler lists: takes one value and returns
// a task that completes when the handler's work is done. Handlers compare by
// identity of their target object and function, so the same static function,
// or the same member function on the same object, registers once and can be
// removed again by naming it a second time. A capture-free lambda counts as
// its function; any other callable gets an identity of its own when it is
// wrapped, shared by the copies of that wrapper. A callable that is itself a
// coroutine should not capture: its captures live in the wrapper, which may
// be gone before the coroutine resumes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/async/Task.h"

namespace Brightloom {

template <class T>
class TaskDelegate {
public:
    using Function = engine::Task<void> (*)(T);

    TaskDelegate() = default;

    // A static function.
    TaskDelegate(Function function) : type_(typeid(Function)) {
        if (!function) return;
        StoreKey(function);
        call_ = function;
    }

    // A member function bound to its object.
    template <class C>
    TaskDelegate(C* target, engine::Task<void> (C::*member)(T))
        : target_(target), type_(typeid(C)) {
        if (!target || !member) return;
        StoreKey(member);
        call_ = [target, member](T value) { return (target->*member)(std::move(value)); };
    }

    // Any other callable.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TaskDelegate> &&
             !std::is_convertible_v<F, Function> &&
             std::is_invocable_r_v<engine::Task<void>, std::decay_t<F>&, T>)
        TaskDelegate(F&& callable)
        : type_(typeid(std::decay_t<F>)) {
        StoreKey(NextId());
        call_ = std::forward<F>(callable);
    }

    // Capture-free lambdas: identified by their function, like a static one.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TaskDelegate> &&
             !std::is_same_v<std::decay_t<F>, Function> && std::is_convertible_v<F, Function>)
        TaskDelegate(F&& lambda)
        : TaskDelegate(static_cast<Function>(lambda)) {}

    engine::Task<void> operator()(T value) const { return call_(std::move(value)); }
    explicit operator bool() const { return static_cast<bool>(call_); }

    bool operator==(const TaskDelegate& other) const {
        return target_ == other.target_ && type_ == other.type_ &&
               std::memcmp(key_, other.key_, sizeof(key_)) == 0;
    }

    size_t Hash() const {
        size_t h = std::hash<const void*>()(target_) ^ (type_.hash_code() << 1);
        for (unsigned char b : key_) h = h * 131 + b;
        return h;
    }

    struct Hasher {
        size_t operator()(const TaskDelegate& d) const { return d.Hash(); }
    };

private:
    template <class K>
    void StoreKey(const K& key) {
        static_assert(sizeof(K) <= sizeof(key_), "function identity does not fit");
        std::memcpy(key_, &key, sizeof(K));
    }
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }

    const void* target_ = nullptr;
    std::type_index type_ = typeid(void);
    unsigned char key_[2 * sizeof(void*)] = {};
    std::function<engine::Task<void>(T)> call_;
};

}  // namespace Brightloom
