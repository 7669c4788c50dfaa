// An ordered handler list per view id, each created on first use. Every
// operation on a view, even a removal or a clear, creates the view first.
// Built with a default value, new views start with their buffer armed with it.
#pragma once

#include <map>
#include <string>
#include <type_traits>

#include "framework/core/ActionSortedBase.h"

namespace Brightloom {

template <class T>
class ActionSortedMulti : public ActionSortedBase<T> {
public:
    ActionSortedMulti() = default;
    template <class U>
    requires std::is_same_v<std::decay_t<U>, T>
    explicit ActionSortedMulti(U&& value) : hasBuffer(true), defaultValue(std::forward<U>(value)) {}

    ActionSorted<T>& GetActionSorted(const std::string& viewId) override {
        auto it = actionSortedMulti.find(viewId);
        if (it == actionSortedMulti.end()) it = CreateId(viewId);
        return it->second;
    }
    // Drops every view together with its buffer.
    void ClearAll() override { actionSortedMulti.clear(); }

    std::map<std::string, ActionSorted<T>> actionSortedMulti;
    bool hasBuffer = false;
    T defaultValue{};

private:
    typename std::map<std::string, ActionSorted<T>>::iterator CreateId(
        const std::string& viewId = "Client") {
        auto it = actionSortedMulti.find(viewId);
        if (it != actionSortedMulti.end()) return it;
        return actionSortedMulti
            .emplace(viewId, hasBuffer ? ActionSorted<T>(defaultValue) : ActionSorted<T>())
            .first;
    }
};

}  // namespace Brightloom
