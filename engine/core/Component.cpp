/*
 * Answers name and tag questions through the owning object and turns changes of the enabled flag
 * into lifecycle calls.
 */
#include "engine/core/Component.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::GetName() const {
    return owner_->GetName();
}
const std::string& Component::GetTag() const {
    return owner_->GetTag();
}
bool Component::CompareTag(const std::string& tag) const {
    return owner_->CompareTag(tag);
}

void Component::SetEnabled(bool value) {
    // Lifecycle hears only of real changes, and of none after destruction.
    if (enabled_ == value || destroyed_) return;
    // Stored first, so that code run by Lifecycle sees the new state.
    enabled_ = value;
    if (value)
        Lifecycle::EnableComponent(*this);
    else
        Lifecycle::DisableComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->IsActiveInHierarchy();
}

}  // namespace engine
