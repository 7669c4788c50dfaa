// A result slot per view id, each created on first use; ClearAll drops them.
#pragma once

#include <map>
#include <string>

#include "framework/core/ActionResultBase.h"

namespace Brightloom {

template <class T, class R>
class ActionResultMulti : public ActionResultBase<T, R> {
public:
    ActionResult<T, R>& GetActionResult(const std::string& viewId) override {
        return CreateId(viewId);
    }
    void ClearAll() override { actionResultMulti.clear(); }

    std::map<std::string, ActionResult<T, R>> actionResultMulti;

private:
    ActionResult<T, R>& CreateId(const std::string& viewId = "Client") {
        return actionResultMulti[viewId];
    }
};

}  // namespace Brightloom
