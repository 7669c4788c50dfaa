// One ordered handler list: asynchronous handlers under integer order numbers.
// An invocation runs the handlers of the smallest order number first, starts
// all of them before waiting for any, waits until every one has finished and
// only then starts the next order number. Failed handlers are logged through
// ExtTask::CaptureErrors and do not stop later orders; a handler that throws
// before it returns its task ends the invocation with that error. The list can
// keep a replay value that it hands at once to a handler registering with
// canBuffer. A handler whose engine object has been destroyed is skipped and
// dropped, with its order if that leaves it empty. Main thread only; several
// invocations may be in flight at once, each working on its own snapshots.
#pragma once

#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/base/Log.h"
#include "framework/core/ExtTask.h"
#include "framework/core/TaskDelegate.h"
#include "framework/core/TaskSet.h"

namespace Brightloom {

template <class T>
class ActionSorted {
public:
    ActionSorted() = default;
    // Armed with `initialBuffer`. Exactly T, so that a list of std::any is
    // never mistaken for a value to box.
    template <class U>
    requires std::is_same_v<std::decay_t<U>, T>
    explicit ActionSorted(U&& initialBuffer) { SetBuffer(std::forward<U>(initialBuffer)); }
    ActionSorted(const ActionSorted&) = delete;
    ActionSorted& operator=(const ActionSorted&) = delete;
    ActionSorted(ActionSorted&&) = default;
    ActionSorted& operator=(ActionSorted&&) = default;

    // Adds (`registering` true) or removes `call` under `order`. A handler is
    // removed only under the order it was registered with.
    void Register(bool registering, const TaskDelegate<T>& call, int order = 0,
                  bool canBuffer = false) {
        if (!call) {
            engine::Log::Error("ActionSorted:Register:call:null");
            return;
        }
        if (registering) {
            // A handler whose object is already gone would only be dropped.
            if (!call.Alive()) return;
            TryCreateOrder(order);
            sortedList[order]->Add(call);
            // The replay is neither awaited nor watched.
            if (canBuffer && hasBuffer) ExtTask::Skip(call(bufferValue));
            return;
        }
        auto it = sortedList.find(order);
        if (it == sortedList.end()) return;
        it->second->Remove(call);
        TryRemoveOrder(order);
    }

    engine::Task<void> Invoke(T value, bool canBuffer = false) {
        if (canBuffer) {
            bufferValue = value;
            hasBuffer = true;
        }
        // The order list is copied now and each order's set only when that
        // order is reached: handlers added to a waiting order still run,
        // handlers added to a new or the running order wait for the next call.
        std::vector<std::pair<int, std::shared_ptr<TaskSet<T>>>> orders(sortedList.begin(),
                                                                        sortedList.end());
        for (auto& [order, set] : orders) {
            // Handlers whose object was destroyed are dropped, not called.
            if (set->DropDead() > 0) TryRemoveSet(order, set);
            std::vector<TaskDelegate<T>> handlers = set->ToList();
            if (handlers.empty()) continue;
            std::vector<engine::Task<void>> tasks;
            tasks.reserve(handlers.size());
            for (auto& handler : handlers) tasks.push_back(Checked(handler(value)));
            co_await ExtTask::CaptureErrors(engine::WhenAll(std::move(tasks)));
        }
    }

    // Runs only the first handler of the smallest order; its failure is the
    // failure of the returned task.
    engine::Task<void> InvokeFirst(T value) {
        DropDead();
        if (sortedList.empty()) co_return;
        TaskDelegate<T> handler = sortedList.begin()->second->First();
        co_await Checked(handler(std::move(value)));
    }

    // Runs only the last handler of the largest order.
    engine::Task<void> InvokeLast(T value) {
        DropDead();
        if (sortedList.empty()) co_return;
        TaskDelegate<T> handler = sortedList.rbegin()->second->Last();
        co_await Checked(handler(std::move(value)));
    }

    void SetBuffer(T value) {
        bufferValue = std::move(value);
        hasBuffer = true;
    }
    void ClearBuffer() {
        hasBuffer = false;
        bufferValue = T{};
    }

    void ClearOrder(int order) {
        auto it = sortedList.find(order);
        if (it == sortedList.end()) return;
        it->second->Clear();
        sortedList.erase(it);
    }
    // Removes every order; the buffer stays as it is.
    void Clear() { sortedList.clear(); }

    // Handler sets by order number, ascending. No order has an empty set.
    std::map<int, std::shared_ptr<TaskSet<T>>> sortedList;
    bool hasBuffer = false;
    T bufferValue{};

private:
    void TryCreateOrder(int order = 0) {
        if (!sortedList.count(order)) sortedList.emplace(order, std::make_shared<TaskSet<T>>());
    }
    void TryRemoveOrder(int order = 0) {
        auto it = sortedList.find(order);
        if (it != sortedList.end() && it->second->Empty()) sortedList.erase(it);
    }
    // Removes `order` only while `set` is still the one under it: a snapshot's
    // set may have been replaced since it was taken.
    void TryRemoveSet(int order, const std::shared_ptr<TaskSet<T>>& set) {
        auto it = sortedList.find(order);
        if (it != sortedList.end() && it->second == set && set->Empty()) sortedList.erase(it);
    }
    // Drops the handlers of destroyed objects from every order, and the
    // orders left empty by it.
    void DropDead() {
        for (auto it = sortedList.begin(); it != sortedList.end();) {
            it->second->DropDead();
            it = it->second->Empty() ? sortedList.erase(it) : std::next(it);
        }
    }
    // A handler that hands back no task at all fails like one whose task
    // failed, instead of breaking the wait.
    static engine::Task<void> Checked(engine::Task<void> task) {
        if (task.IsValid()) return task;
        return engine::Task<void>::FromException(std::make_exception_ptr(
            std::invalid_argument("ActionSorted:handler returned no task")));
    }
};

}  // namespace Brightloom
