// Groups a UI subtree for fading and input: the effective alpha of every
// graphic below is the product of the alphas of its enclosing groups, and a
// group can make its subtree non-interactable or transparent to pointer hits.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace engine {

class CanvasGroup : public Component {
    ARVELLE_TYPE(CanvasGroup, Component)
public:
    float alpha = 1;
    // Buttons below a non-interactable group do not fire.
    bool interactable = true;
    // When false the subtree is skipped by pointer hit tests.
    bool blocksRaycasts = true;
    // Stops the alpha/interactable/blocksRaycasts inheritance from groups
    // further up the hierarchy.
    bool ignoreParentGroups = false;

    // The product of the alphas of the enabled groups on the object and its
    // ancestors, up to and including the first that ignores parent groups.
    static float EffectiveAlpha(const SceneObject& object);
    // False when one of those groups is not interactable.
    static bool AllowsInteraction(const SceneObject& object);
    // False when one of those groups does not block raycasts.
    static bool BlocksRaycasts(const SceneObject& object);
};

}  // namespace engine
