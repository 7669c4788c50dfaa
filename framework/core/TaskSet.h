// The handlers of one order number of an ordered handler list: a set in which
// equal handlers are stored once. It enumerates in the order the handlers were
// added, so a list's runs are reproducible.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "framework/core/TaskDelegate.h"

namespace Brightloom {

template <class T>
class TaskSet {
public:
    // False when an equal handler is already there.
    bool Add(const TaskDelegate<T>& call) {
        if (!index_.insert(call).second) return false;
        items_.push_back(call);
        return true;
    }
    bool Remove(const TaskDelegate<T>& call) {
        if (index_.erase(call) == 0) return false;
        items_.erase(std::find(items_.begin(), items_.end(), call));
        return true;
    }
    bool Contains(const TaskDelegate<T>& call) const { return index_.count(call) != 0; }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    // Removes the handlers whose engine object is gone; returns how many.
    size_t DropDead() {
        size_t dropped = 0;
        for (size_t i = items_.size(); i-- > 0;) {
            if (items_[i].Alive()) continue;
            index_.erase(items_[i]);
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            ++dropped;
        }
        return dropped;
    }
    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // A copy, for running the handlers while the set may change.
    std::vector<TaskDelegate<T>> ToList() const { return items_; }
    const TaskDelegate<T>& First() const { return items_.front(); }
    const TaskDelegate<T>& Last() const { return items_.back(); }

private:
    std::vector<TaskDelegate<T>> items_;
    std::unordered_set<TaskDelegate<T>, typename TaskDelegate<T>::Hasher> index_;
};

}  // namespace Brightloom
