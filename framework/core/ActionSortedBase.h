// The common face of the two shapes of ordered handler list: one list
// (ActionSortedSingle) or one list per view id (ActionSortedMulti). Every
// operation picks the list through GetActionSorted(viewId) and forwards to it;
// framework modules always use the view "Client".
#pragma once

#include <string>

#include "framework/core/ActionSorted.h"

namespace Brightloom {

template <class T>
class ActionSortedBase {
public:
    virtual ~ActionSortedBase() = default;

    virtual ActionSorted<T>& GetActionSorted(const std::string& viewId) = 0;
    virtual void ClearAll() = 0;

    void Register(bool registering, const TaskDelegate<T>& call,
                  const std::string& viewId = "Client", int order = 0, bool canBuffer = false) {
        GetActionSorted(viewId).Register(registering, call, order, canBuffer);
    }
    engine::Task<void> Invoke(T value, const std::string& viewId = "Client",
                              bool canBuffer = false) {
        return GetActionSorted(viewId).Invoke(std::move(value), canBuffer);
    }
    engine::Task<void> InvokeFirst(T value, const std::string& viewId = "Client") {
        return GetActionSorted(viewId).InvokeFirst(std::move(value));
    }
    engine::Task<void> InvokeLast(T value, const std::string& viewId = "Client") {
        return GetActionSorted(viewId).InvokeLast(std::move(value));
    }
    void SetBuffer(T value, const std::string& viewId = "Client") {
        GetActionSorted(viewId).SetBuffer(std::move(value));
    }
    void ClearBuffer(const std::string& viewId = "Client") {
        GetActionSorted(viewId).ClearBuffer();
    }
    void ClearOrder(int order, const std::string& viewId = "Client") {
        GetActionSorted(viewId).ClearOrder(order);
    }
    void ClearView(const std::string& viewId = "Client") { GetActionSorted(viewId).Clear(); }
};

}  // namespace Brightloom
