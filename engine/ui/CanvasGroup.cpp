#include "engine/ui/CanvasGroup.h"

namespace engine {

ARVELLE_REGISTER_TYPE(CanvasGroup, Component);

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)(
        "blocksRaycasts", &CanvasGroup::blocksRaycasts)("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
