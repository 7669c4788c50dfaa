// The handler type of the ordered handler lists: takes one value and returns
// a task that completes when the handler's work is done. Handlers compare by
// identity of their target object and function, so the same static function,
// or the same member function on the same object, registers once and can be
// removed again by naming it a second time. A capture-free lambda counts as
// its function; any other callable gets an identity of its own when it is
// wrapped, shared by the copies of that wrapper. A callable that is itself a
// coroutine should not capture: its captures live in the wrapper, which may
// be gone before the coroutine resumes.
//
// A member function whose object is an engine Object (a component, a scene
// object) remembers that object's life: once it is destroyed the handler is
// dead, the lists skip it and drop it, and calling it does nothing, as a
// signal does with such a handler, instead of calling into freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/async/Task.h"
#include "engine/base/HandlerKey.h"
#include "engine/base/Object.h"

namespace Brightloom {

template <class T>
class TaskDelegate {
public:
    using Function = engine::Task<void> (*)(T);

    TaskDelegate() = default;

    // A static function.
    TaskDelegate(Function function) : key_(engine::HandlerKey::Function(function)) {
        if (function) call_ = function;
    }

    // A member function bound to its object.
    template <class C>
    TaskDelegate(C* target, engine::Task<void> (C::*member)(T))
        : key_(engine::HandlerKey::Member(target, member)) {
        if (!target || !member) return;
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            const engine::Object* object = target;
            bound_ = true;
            slot_ = object->Slot();
            generation_ = object->Generation();
        }
        call_ = [target, member](T value) { return (target->*member)(std::move(value)); };
    }

    // Any other callable.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TaskDelegate> &&
             !std::is_convertible_v<F, Function> &&
             std::is_invocable_r_v<engine::Task<void>, std::decay_t<F>&, T>)
        TaskDelegate(F&& callable)
        : key_(engine::HandlerKey::Unique()), call_(std::forward<F>(callable)) {}

    // Capture-free lambdas: identified by their function, like a static one.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TaskDelegate> &&
             !std::is_same_v<std::decay_t<F>, Function> && std::is_convertible_v<F, Function>)
        TaskDelegate(F&& lambda)
        : TaskDelegate(static_cast<Function>(lambda)) {}

    // A dead handler completes at once without running.
    engine::Task<void> operator()(T value) const {
        if (!Alive()) return engine::Task<void>::CompletedTask();
        return call_(std::move(value));
    }
    explicit operator bool() const { return static_cast<bool>(call_); }

    // False once the engine object the handler belongs to has been destroyed;
    // handlers of plain objects and functions always live.
    bool Alive() const { return !bound_ || engine::Object::IsAlive(slot_, generation_); }

    // An object made where a destroyed one was is another target, even at
    // the same address.
    bool operator==(const TaskDelegate& other) const {
        return key_ == other.key_ && slot_ == other.slot_ && generation_ == other.generation_;
    }

    size_t Hash() const { return key_.Hash(); }

    struct Hasher {
        size_t operator()(const TaskDelegate& d) const { return d.Hash(); }
    };

private:
    engine::HandlerKey key_;
    std::function<engine::Task<void>(T)> call_;
    bool bound_ = false;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace Brightloom
