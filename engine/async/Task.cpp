#include "engine/async/Task.h"

#include "engine/base/Log.h"

namespace engine {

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
