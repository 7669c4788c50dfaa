// A result slot: at most one asynchronous handler that answers a question
// with a value. Asking an empty slot logs an error and answers R's empty
// value instead of failing.
#pragma once

#include <stdexcept>
#include <utility>

#include "engine/base/Log.h"
#include "framework/core/TaskResultDelegate.h"

namespace Brightloom {

template <class T, class R>
class ActionResult {
public:
    // Replaces the installed handler.
    void Set(TaskResultDelegate<T, R> call) { task = std::move(call); }
    void Clear() { task = nullptr; }

    engine::Task<R> Invoke(T value) {
        if (!task) {
            engine::Log::Error("task is null!, returns default(R)");
            co_return R{};
        }
        // A copy, so the handler may replace itself while it runs.
        TaskResultDelegate<T, R> call = task;
        engine::Task<R> answer = call(std::move(value));
        if (!answer.IsValid()) throw std::invalid_argument("ActionResult:handler returned no task");
        co_return co_await answer;
    }

    TaskResultDelegate<T, R> task;
};

}  // namespace Brightloom
