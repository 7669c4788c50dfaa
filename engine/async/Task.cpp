#include "engine/async/Task.h"

#include <mutex>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"

namespace engine {

namespace detail {

namespace {

// Every task frame that exists, linked through the frames themselves. Task
// coroutines may start on any thread, so the list has its own lock. Never
// destroyed: frames freed by static destructors still unlink themselves.
struct Frames {
    std::mutex mutex;
    TaskFrame* head = nullptr;
    size_t count = 0;
};

Frames& frames() {
    static Frames& f = *new Frames;
    return f;
}

const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Work, [] { TaskFrame::DestroyAll(); });

}  // namespace

void TaskFrame::Attach(std::coroutine_handle<> handle, std::shared_ptr<TaskStateBase> state,
                       Object* owner) {
    handle_ = handle;
    state_ = std::move(state);
    state_->frame = this;
    if (owner) {
        owner_ = Ref<Object>(owner);
        bound_ = true;
    }
    auto& f = frames();
    std::lock_guard lock(f.mutex);
    next_ = f.head;
    if (f.head) f.head->prev_ = this;
    f.head = this;
    ++f.count;
}

TaskFrame::~TaskFrame() {
    if (state_) state_->frame = nullptr;
    auto& f = frames();
    std::lock_guard lock(f.mutex);
    if (prev_)
        prev_->next_ = next_;
    else if (f.head == this)
        f.head = next_;
    if (next_) next_->prev_ = prev_;
    --f.count;
}

void TaskFrame::Resume() {
    if (bound_ && !owner_) {
        // The owner is gone: the rest of the coroutine would run on it.
        std::shared_ptr<TaskStateBase> state = state_;
        handle_.destroy();
        state->Finish(TaskStatus::Canceled, std::make_exception_ptr(TaskCanceledException()));
        return;
    }
    handle_.resume();
}

std::function<void()> TaskFrame::Continuation() const {
    return [state = state_] {
        if (TaskFrame* frame = state->frame) frame->Resume();
    };
}

void TaskFrame::DestroyAll() {
    std::vector<std::coroutine_handle<>> handles;
    {
        auto& f = frames();
        std::lock_guard lock(f.mutex);
        for (TaskFrame* frame = f.head; frame; frame = frame->next_)
            handles.push_back(frame->handle_);
    }
    // Their tasks stay unfinished: finishing them would queue continuations
    // into a run that is over.
    for (auto h : handles) h.destroy();
}

size_t TaskFrame::LiveCount() {
    auto& f = frames();
    std::lock_guard lock(f.mutex);
    return f.count;
}

}  // namespace detail

AggregateException::AggregateException(std::vector<std::exception_ptr> errors)
    : errors_(std::move(errors)) {
    message_ = "One or more errors occurred.";
    for (auto& e : errors_) message_ += " (" + Log::Describe(e) + ")";
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::vector<std::exception_ptr> errors;
    bool canceled = false;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (const TaskCanceledException&) {
            canceled = true;
        } catch (...) {
            errors.push_back(std::current_exception());
        }
    }
    if (!errors.empty()) throw AggregateException(std::move(errors));
    if (canceled) throw TaskCanceledException();
}

}  // namespace engine
