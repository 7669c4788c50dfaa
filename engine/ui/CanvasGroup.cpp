/*
 * Folds the settings of the groups at and above an object into one answer, using a shared upward
 * walk. An object with no enabled group gets alpha 1 and both permissions.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
    ARVELLE_FIELDS(f, alpha, interactable, blocksRaycasts, ignoreParentGroups);
}

namespace {
template <class F>
void ForEachGroup(const SceneObject& object, F&& visit) {
    for (const SceneObject* o = &object; o; o = o->GetParent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            // A disabled group neither counts nor ends the walk with its ignoreParentGroups.
            if (!g->IsEnabled()) continue;
            visit(*g);
            // Only noted here, so the remaining groups on the same object are still visited before
            // the walk ends.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1;
    // Each alpha is clamped before multiplying, so 1.5 above 0.5 gives 0.5, not 0.75.
    ForEachGroup(object, [&](CanvasGroup& g) { alpha *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](CanvasGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
    return blocks;
}

}  // namespace engine
