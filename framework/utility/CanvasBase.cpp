/*
 * Gives screens their default handling of request data and a removal that spans a wait.
 */
#include "framework/utility/CanvasBase.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "framework/core/ExtTask.h"

namespace Loomkit {

void CanvasBase::Describe(engine::Fields<CanvasBase>&) {}

void CanvasBase::CustomData(const std::any& customData) {
    if (customData.has_value())
        engine::Log::Warning(Owner().GetName() + ":Looks Like You Forgot to Override CustomData!");
}

engine::Task<void> CanvasBase::RemoveCanvas() {
    // Done before the wait, so that OnDestroy finds the state already false and does not ask
    // TryRegister again.
    SetIsRegistered(false);
    co_await Brightloom::ExtTask::Yield();
    engine::Destroy(Owner());
}

}  // namespace Loomkit
