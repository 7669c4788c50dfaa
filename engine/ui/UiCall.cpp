/*
 * Resolves an authored call's target and hands it to UiMethods by name, logging failures under the
 * owner's name.
 */
#include "engine/ui/UiCall.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/ui/UiMethods.h"

namespace engine {

void UiCall::Describe(Fields<UiCall>& f) {
    ARVELLE_FIELDS(f, target, method, argument);
}

void UiCall::Invoke(const std::string& owner) const {
    SceneObject* object = target.Get();
    if (!object) {
        Log::Error(owner + ": the target of " + method + " is missing");
        return;
    }
    // An empty string means success; other text is the reason to log.
    std::string error = UiMethods::Invoke(*object, method, argument);
    if (!error.empty()) Log::Error(owner + ": " + error);
}

}  // namespace engine
