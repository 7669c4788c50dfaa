// A result slot of one shape: a single slot, whatever the view id.
#pragma once

#include "framework/core/ActionResultBase.h"

namespace Brightloom {

template <class T, class R>
class ActionResultSingle : public ActionResultBase<T, R> {
public:
    ActionResult<T, R>& GetActionResult(const std::string&) override { return actionResultSingle; }
    void ClearAll() override { actionResultSingle.Clear(); }

    ActionResult<T, R> actionResultSingle;
};

}  // namespace Brightloom
