// Child-list helpers for transforms, inactive children included.
#pragma once

#include <vector>

#include "engine/core/Transform.h"

namespace Loomkit {

class ExtTransform {
public:
    // Destroys the direct children with index from `startAfter` up to but not
    // including count - `endBefore`, inactive ones included.
    static void DestroyChildren(engine::Transform& trans, int startAfter = 0, int endBefore = 0);
    // The direct children (only active ones unless `includeInactive`); with
    // `recursive`, each listed child is followed by all of its descendants,
    // inactive ones included.
    static std::vector<engine::Transform*> GetChildren(engine::Transform& trans,
                                                       bool recursive = false,
                                                       bool includeInactive = true);
};

}  // namespace Loomkit
