// An ordered handler list of one shape: a single list, whatever the view id.
#pragma once

#include <type_traits>

#include "framework/core/ActionSortedBase.h"

namespace Brightloom {

template <class T>
class ActionSortedSingle : public ActionSortedBase<T> {
public:
    ActionSortedSingle() = default;
    // The list starts with its replay buffer armed with `defaultValue`.
    template <class U>
    requires std::is_same_v<std::decay_t<U>, T>
    explicit ActionSortedSingle(U&& defaultValue)
        : actionSortedSingle(std::forward<U>(defaultValue)) {}

    ActionSorted<T>& GetActionSorted(const std::string&) override { return actionSortedSingle; }
    void ClearAll() override { actionSortedSingle.Clear(); }

    ActionSorted<T> actionSortedSingle;
};

}  // namespace Brightloom
