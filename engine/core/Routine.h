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
#include "engine/base/Time.h"

namespace engine {

class Behaviour;

// What a suspended routine waits for. The waits hand it to the scheduler,
// which keeps it in the routine's slot in its dense list, so resuming a
// routine never reads anything back from its coroutine frame.
struct RoutineWait {
    enum class Kind : uint8_t { NextFrame, Scaled, Unscaled, Until, Task };
};

namespace detail {

// One running routine, as the scheduler's per-frame pass reads it: the
// coroutine frame's address with a tag in its three low bits (frames are
// allocated at least 8-byte aligned), so the pass over thousands of routines
// reads 8 bytes per routine. The tag is the wait's kind while the routine has
// no flags, and kFlagged while it has (see RoutineState).
struct RoutineSlot {
    static constexpr uintptr_t kTagBits = 7;
    static constexpr uintptr_t kFlagged = 7;
    uintptr_t word = 0;

    std::coroutine_handle<> Handle() const {
        return std::coroutine_handle<>::from_address(reinterpret_cast<void*>(word & ~kTagBits));
    }
    uintptr_t Tag() const { return word & kTagBits; }
    void SetTag(uintptr_t tag) { word = (word & ~kTagBits) | tag; }
};
enum RoutineSlotFlag : uint8_t {
    kRoutineStopped = 1,  // stopped while being resumed
    kRoutineDone = 2,     // ran to its end
    kRoutineDead = 4,     // ended; the slot is dropped at the next compaction
    kRoutineFresh = 8,    // started in this frame before the routine pass
};
// The whole state of a slot, in a list beside the slots.
struct RoutineState {
    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    uint8_t flags = 0;  // RoutineSlotFlag bits
};

// When a wait other than the next frame ends, in a list beside the slots.
union RoutineWake {
    double time;
    const std::function<bool()>* predicate;
    const TaskStateBase* task;
};

// What the routine being resumed asked for as it suspended: its wait's kind
// (and the wake condition of one that has any), or that it ended. Only the
// scheduler resumes a routine, and it reads these as soon as the resume
// returns, so a wait is a store or two and the coroutine frame holds nothing
// for the scheduler. It is 0 (the next frame) whenever no routine is being
// resumed: the scheduler puts it back after reading anything else, so the
// commonest wait, the next frame, stores nothing at all.
inline uint8_t routineArmed = 0;
inline RoutineWake routineArmedWake{0.0};
constexpr uint8_t kRoutineArmedDone = 0xff;

inline RoutineWake& ArmWake(RoutineWait::Kind kind) {
    routineArmed = static_cast<uint8_t>(kind);
    return routineArmedWake;
}
inline void MarkDone() {
    routineArmed = kRoutineArmedDone;
}

}  // namespace detail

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
    // The promise holds nothing: a frame is as small as its locals allow, and
    // the scheduler's pass reads as little memory as it can.
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Ending is reported like a wait, so the scheduler learns it without
        // touching the frame.
        struct Ended {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type>) const noexcept {
                detail::MarkDone();
            }
            void await_resume() const noexcept {}
        };
        Ended final_suspend() noexcept { return {}; }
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
    void await_suspend(Routine::Handle) const noexcept {
        // Zero or less is the next frame, which needs nothing armed.
        if (seconds > 0) detail::ArmWake(RoutineWait::Kind::Scaled).time = Time::time + seconds;
    }
    void await_resume() const noexcept {}
};

// Unscaled seconds, unaffected by the time scale.
struct WaitForSecondsRealtime {
    using RoutineWaitTag = void;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle) const noexcept {
        if (seconds > 0)
            detail::ArmWake(RoutineWait::Kind::Unscaled).time = Time::unscaledTime + seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitForNextFrame {
    using RoutineWaitTag = void;
    bool await_ready() const noexcept { return false; }
    // Nothing to arm: the next frame is what the scheduler takes.
    void await_suspend(Routine::Handle) const noexcept {}
    void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on. A predicate that throws ends
// the routine, logged like any failure inside it.
struct WaitUntil {
    using RoutineWaitTag = void;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle) noexcept {
        detail::ArmWake(RoutineWait::Kind::Until).predicate = &predicate;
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
    void await_suspend(Routine::Handle) const noexcept {
        detail::ArmWake(RoutineWait::Kind::Task).task = task_.StateForWait();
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
