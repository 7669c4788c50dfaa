// The framework's asynchronous tasks. A Task<T> coroutine is eager: it runs
// synchronously until it first has to wait. Awaiting a completed task goes on
// at once in the same call; a continuation of a task that completes later is
// posted to the main-thread queue and runs at its next drain. A task ends with
// a value, a failure (an exception) or cancelled (TaskCanceledException).
//
// A task coroutine that is a member of an engine object (a component), or
// takes one as its first parameter, is bound to it: once that object is gone,
// the task is not resumed any more but ends as cancelled, so nothing runs on a
// destroyed component after a scene reload. Engine shutdown destroys every
// task frame still waiting, and the tasks end as cancelled.
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/async/MainThreadQueue.h"
#include "engine/base/Object.h"
#include "engine/base/Ref.h"

namespace engine {

enum class TaskStatus { Running, Succeeded, Failed, Canceled };

// Several failures at once, as WhenAll reports them.
class AggregateException : public std::exception {
public:
    explicit AggregateException(std::vector<std::exception_ptr> errors);
    const char* what() const noexcept override { return message_.c_str(); }
    const std::vector<std::exception_ptr>& Errors() const { return errors_; }

private:
    std::vector<std::exception_ptr> errors_;
    std::string message_;
};

namespace detail {

class TaskFrame;

class TaskStateBase {
public:
    TaskStatus status = TaskStatus::Running;
    std::exception_ptr error;
    // The coroutine frame computing this task while it exists; continuations
    // reach the frame through it, so a destroyed frame is never resumed.
    TaskFrame* frame = nullptr;

    bool IsDone() const { return status != TaskStatus::Running; }
    void AddContinuation(std::function<void()> c) { continuations_.push_back(std::move(c)); }
    bool Finish(TaskStatus s, std::exception_ptr e = nullptr) {
        if (IsDone()) return false;
        status = s;
        error = std::move(e);
        auto pending = std::move(continuations_);
        continuations_.clear();
        for (auto& c : pending) MainThreadQueue::Post(std::move(c));
        return true;
    }
    void FailFromCurrent() {
        try {
            throw;
        } catch (const TaskCanceledException&) {
            Finish(TaskStatus::Canceled, std::current_exception());
        } catch (...) {
            Finish(TaskStatus::Failed, std::current_exception());
        }
    }
    void Rethrow() const {
        if (error) std::rethrow_exception(error);
        if (status == TaskStatus::Canceled) throw TaskCanceledException();
    }

private:
    std::vector<std::function<void()>> continuations_;
};

// The part of every task coroutine's promise that does not depend on its
// value: the list of live frames (for shutdown) and the owner binding.
class TaskFrame {
public:
    TaskFrame(const TaskFrame&) = delete;

    // Called by a continuation: resumes the frame, or ends the task as
    // cancelled when the object it is bound to is gone.
    void Resume();
    // A continuation for a task this frame awaits.
    std::function<void()> Continuation() const;

    // Destroys every waiting frame; their tasks end as cancelled.
    static void DestroyAll();
    static size_t LiveCount();

protected:
    TaskFrame() = default;
    ~TaskFrame();
    void Attach(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> state,
                Object* owner);

private:
    std::coroutine_handle<> handle_;
    std::shared_ptr<TaskStateBase> state_;
    Ref<Object> owner_;
    bool bound_ = false;
    TaskFrame* prev_ = nullptr;
    TaskFrame* next_ = nullptr;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};

template <>
class TaskState<void> : public TaskStateBase {};

}  // namespace detail

template <class T>
class TaskSource;

template <class T = void>
class Task {
public:
    using State = detail::TaskState<T>;

    struct PromiseBase : detail::TaskFrame {
        std::shared_ptr<State> state = std::make_shared<State>();

        PromiseBase() { Bind(nullptr); }
        // A member coroutine of an engine object, or one whose first
        // parameter is an engine object, is bound to that object.
        // (The first parameter is checked in the body, not in a constraint:
        // a lambda's closure is still incomplete where its own coroutine
        // body asks for the promise.)
        template <class C, class... A>
        explicit PromiseBase(C& self, A&...) {
            if constexpr (std::is_convertible_v<std::remove_cv_t<C>*, Object*>)
                Bind(const_cast<std::remove_cv_t<C>*>(&self));
            else
                Bind(nullptr);
        }

        Task get_return_object() { return Task(state); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void unhandled_exception() { state->FailFromCurrent(); }

    private:
        void Bind(Object* owner);
    };
    struct PromiseValue : PromiseBase {
        using PromiseBase::PromiseBase;
        template <class U>
        void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
            this->state->Finish(TaskStatus::Succeeded);
        }
    };
    struct PromiseVoid : PromiseBase {
        using PromiseBase::PromiseBase;
        void return_void() { this->state->Finish(TaskStatus::Succeeded); }
    };
    using promise_type = std::conditional_t<std::is_void_v<T>, PromiseVoid, PromiseValue>;

    Task() = default;  // an invalid task; IsValid() is false

    bool IsValid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_ ? state_->status : TaskStatus::Failed; }
    bool IsCompleted() const { return state_ && state_->IsDone(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Failed; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    std::exception_ptr Exception() const { return state_ ? state_->error : nullptr; }

    // The value of a completed task; rethrows its failure.
    decltype(auto) Result() const {
        if (!IsCompleted()) throw std::logic_error("Task::Result on a task that has not completed");
        state_->Rethrow();
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
    }

    // Runs `callback` once the task has completed: posted to the main-thread
    // queue, or at once when the task is already complete.
    void OnCompleted(std::function<void()> callback) const {
        if (state_->IsDone())
            callback();
        else
            state_->AddContinuation(std::move(callback));
    }

    bool await_ready() const noexcept { return state_->IsDone(); }
    // Only task coroutines await tasks this way (a routine has a wait of its
    // own); the continuation finds the frame through its task, so a frame
    // destroyed meanwhile is not resumed.
    template <std::derived_from<detail::TaskFrame> P>
    void await_suspend(std::coroutine_handle<P> h) const {
        state_->AddContinuation(static_cast<detail::TaskFrame&>(h.promise()).Continuation());
    }
    decltype(auto) await_resume() const {
        state_->Rethrow();
        if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
    }

    static Task FromException(std::exception_ptr e) {
        auto s = std::make_shared<State>();
        s->Finish(TaskStatus::Failed, std::move(e));
        return Task(s);
    }
    static Task FromCanceled() {
        auto s = std::make_shared<State>();
        s->Finish(TaskStatus::Canceled, std::make_exception_ptr(TaskCanceledException()));
        return Task(s);
    }
    static Task CompletedTask() requires std::is_void_v<T> {
        auto s = std::make_shared<State>();
        s->Finish(TaskStatus::Succeeded);
        return Task(s);
    }
    template <class U>
    static Task FromResult(U&& value) requires(!std::is_void_v<T>) {
        auto s = std::make_shared<State>();
        s->value.emplace(std::forward<U>(value));
        s->Finish(TaskStatus::Succeeded);
        return Task(s);
    }

    bool operator==(const Task& other) const { return state_ == other.state_; }

    // The completion state, for waits that poll it instead of queueing a
    // continuation (a routine waiting for a task).
    const detail::TaskStateBase* StateForWait() const { return state_.get(); }

private:
    friend class TaskSource<T>;
    explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

template <class T>
void Task<T>::PromiseBase::Bind(Object* owner) {
    Attach(std::coroutine_handle<promise_type>::from_promise(static_cast<promise_type&>(*this)),
           state, owner);
}

// Completes a task from outside a coroutine: callbacks, timers, SDK results.
template <class T = void>
class TaskSource {
public:
    TaskSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(state_); }
    bool IsDone() const { return state_->IsDone(); }

    template <class U = T>
    bool TrySetResult(U&& value) requires(!std::is_void_v<T>) {
        if (state_->IsDone()) return false;
        state_->value.emplace(std::forward<U>(value));
        return state_->Finish(TaskStatus::Succeeded);
    }
    bool TrySetResult() requires std::is_void_v<T> { return state_->Finish(TaskStatus::Succeeded); }
    bool TrySetException(std::exception_ptr e) {
        return state_->Finish(TaskStatus::Failed, std::move(e));
    }
    bool TrySetCanceled() {
        return state_->Finish(TaskStatus::Canceled,
                              std::make_exception_ptr(TaskCanceledException()));
    }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

// Completes when every task has completed. Fails with an AggregateException
// holding every failure of its parts; cancelled if a part was cancelled and
// none failed.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<std::exception_ptr> errors;
    bool canceled = false;
    std::vector<T> values;
    for (auto& t : tasks) {
        try {
            values.push_back(co_await t);
        } catch (const TaskCanceledException&) {
            canceled = true;
        } catch (...) {
            errors.push_back(std::current_exception());
        }
    }
    if (!errors.empty()) throw AggregateException(std::move(errors));
    if (canceled) throw TaskCanceledException();
    co_return values;
}

}  // namespace engine
