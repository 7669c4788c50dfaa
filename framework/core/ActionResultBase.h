// The common face of the two shapes of result slot: one slot
// (ActionResultSingle) or one slot per view id (ActionResultMulti).
#pragma once

#include <string>

#include "framework/core/ActionResult.h"

namespace Brightloom {

template <class T, class R>
class ActionResultBase {
public:
    virtual ~ActionResultBase() = default;

    virtual ActionResult<T, R>& GetActionResult(const std::string& viewId) = 0;
    virtual void ClearAll() = 0;

    void Set(TaskResultDelegate<T, R> call, const std::string& viewId = "Client") {
        GetActionResult(viewId).Set(std::move(call));
    }
    engine::Task<R> Invoke(T value, const std::string& viewId = "Client") {
        return GetActionResult(viewId).Invoke(std::move(value));
    }
    void ClearView(const std::string& viewId = "Client") { GetActionResult(viewId).Clear(); }
};

}  // namespace Brightloom
