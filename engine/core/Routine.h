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
// the frame's routine phase once its wait is over, and it ends silently when
// its object is deactivated or destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Behaviour;

struct RoutineWait {
    enum class Kind : uint8_t { NextFrame, Scaled, Unscaled, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    // The waiting WaitUntil's own predicate: the awaiter lives in the
    // coroutine frame while it waits, and the promise stays small.
    const std::function<bool()>* predicate = nullptr;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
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
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = seconds > 0 ? RoutineWait::Kind::Scaled : RoutineWait::Kind::NextFrame;
        h.promise().wait.seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Unscaled seconds, unaffected by the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = seconds > 0 ? RoutineWait::Kind::Unscaled : RoutineWait::Kind::NextFrame;
        h.promise().wait.seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait.kind = RoutineWait::Kind::NextFrame; }
    void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait.kind = RoutineWait::Kind::Until;
        h.promise().wait.predicate = &predicate;
    }
    void await_resume() const noexcept {}
};

struct RoutineHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Owns every running routine and resumes the due ones each frame.
class RoutineScheduler {
public:
    static RoutineHandle Start(Routine routine, Behaviour& owner);
    static void Stop(RoutineHandle handle);
    static void StopAll(Behaviour& owner);
    static bool IsRunning(RoutineHandle handle);
    static void Tick();
    static size_t Count();
    static void Reset();
};

}  // namespace engine
