// Timed behaviour written as a coroutine that reads top to bottom:
//
//     engine::Routine Enemy::DieRoutine() {
//         animator->SetTrigger("Die");
//         co_await engine::WaitForSeconds(1.5f);
//         engine::Destroy(Owner());
//     }
//
// A routine starts with Behaviour::StartRoutine and runs synchronously up to its
// first wait, in the caller's frame. It is resumed on the main thread during
// the frame's routine phase once its wait is over, never in the frame it began
// to wait, and it ends silently when its object is deactivated or destroyed
// (disabling the component does not stop it). Routines due in the same frame
// resume in the order they were started.
//
// A routine may wait for: scaled seconds (0 = the next frame), unscaled
// seconds, the next frame, a condition, or a Task. Waiting for a task resumes
// the routine once, in the first routine phase after the task has ended, with
// the task's value (or its failure thrown at the co_await). Only the scheduler
// resumes a routine, so any other awaitable is refused at compile time.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/Task.h"

namespace engine {

class Behaviour;

struct RoutineWait {
    enum class Kind : uint8_t { NextFrame, Scaled, Unscaled, Until, Task };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    // The waiting WaitUntil's own predicate: the awaiter lives in the
    // coroutine frame while it waits, and the promise stays small.
    const std::function<bool()>* predicate = nullptr;
    // The awaited task's completion state, kept alive by the awaiter.
    const detail::TaskStateBase* task = nullptr;
};

// The waits below carry this tag; they only describe the wait and leave
// resuming to the scheduler.
template <class A>
concept RoutineAwaitable = requires {
    typename std::remove_cvref_t<A>::RoutineWaitTag;
};

template <class T>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

template <class T>
class RoutineTaskWait;

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        template <RoutineAwaitable A>
        A&& await_transform(A&& awaitable) noexcept {
            return std::forward<A>(awaitable);
        }
        template <class T>
        RoutineTaskWait<T> await_transform(Task<T> task) {
            return RoutineTaskWait<T>(std::move(task));
        }
        // An awaitable that resumes the coroutine itself (a task continuation,
        // a callback) would resume the routine behind the scheduler's back.
        template <class A>
        requires(!RoutineAwaitable<A> &&
                 !IsTask<std::remove_cvref_t<A>>::value) void await_transform(A&&) = delete;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Scaled seconds; 0 (or less) waits for the next frame.
struct WaitForSeconds {
    using RoutineWaitTag = void;
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind =
            seconds > 0 ? RoutineWait::Kind::Scaled : RoutineWait::Kind::NextFrame;
        h.promise().wait.seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Unscaled seconds, unaffected by the time scale.
struct WaitForSecondsRealtime {
    using RoutineWaitTag = void;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind =
            seconds > 0 ? RoutineWait::Kind::Unscaled : RoutineWait::Kind::NextFrame;
        h.promise().wait.seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitForNextFrame {
    using RoutineWaitTag = void;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = RoutineWait::Kind::NextFrame;
    }
    void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on. A predicate that throws ends
// the routine, logged like any failure inside it.
struct WaitUntil {
    using RoutineWaitTag = void;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait.kind = RoutineWait::Kind::Until;
        h.promise().wait.predicate = &predicate;
    }
    void await_resume() const noexcept {}
};

// `co_await task` inside a routine. A task that has already ended goes on at
// once, as it does in a task; otherwise the scheduler polls the task's state
// each routine phase, so nothing but the scheduler ever resumes the routine and
// a stopped routine leaves nothing behind on the task.
template <class T>
class RoutineTaskWait {
public:
    explicit RoutineTaskWait(Task<T> task) : task_(std::move(task)) {}
    bool await_ready() const noexcept { return !task_.IsValid() || task_.IsCompleted(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = RoutineWait::Kind::Task;
        h.promise().wait.task = task_.StateForWait();
    }
    decltype(auto) await_resume() {
        if (!task_.IsValid()) throw std::logic_error("a routine waited for an invalid task");
        return task_.await_resume();
    }

private:
    Task<T> task_;
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Owns every running routine and resumes the due ones each frame, in one pass
// over a dense list kept in start order. Each Behaviour keeps the ids of its
// own routines, so stopping an object's routines never walks the whole list.
class RoutineScheduler {
public:
    static RoutineHandle Start(Routine routine, Behaviour& owner);
    static void Stop(RoutineHandle handle);
    static void StopAll(Behaviour& owner);
    static bool IsRunning(RoutineHandle handle);
    static void Tick();
    static size_t Count();
    // Destroys every routine frame (shutdown and reset).
    static void Reset();
};

}  // namespace engine
