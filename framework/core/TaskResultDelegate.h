// The handler type of the result slots: takes one value and returns a task
// that completes with the answer.
#pragma once

#include <functional>

#include "engine/async/Task.h"

namespace Brightloom {

template <class T, class R>
using TaskResultDelegate = std::function<engine::Task<R>(T)>;

}  // namespace Brightloom
