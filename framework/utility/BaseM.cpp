/*
 * Routes waking and destruction through one setter that asks TryRegister only when the requested
 * state differs from the current one.
 */
#include "framework/utility/BaseM.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace Loomkit {

void BaseM::Describe(engine::Fields<BaseM>& f) {
    ARVELLE_FIELDS(f, canDebug, viewId);
}

void BaseM::SetIsRegistered(bool value) {
    if (value == isRegistered) return;
    // The answer may be false for a request of true; a later request then tries again.
    isRegistered = TryRegister(value);
    if (canDebug)
        engine::Log::Message(Owner().GetName() +
                             ":isRegistered:" + (isRegistered ? "True" : "False"));
}

void BaseM::Awake() {
    SetIsRegistered(true);
}

void BaseM::OnDestroy() {
    SetIsRegistered(false);
}

}  // namespace Loomkit
