/*
 * Collects child transforms into plain lists, which destruction then works from.
 */
#include "framework/utility/ExtTransform.h"

#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"

namespace Loomkit {

namespace {

// Parent before children, depth first; activity is not tested at any level.
void AddDescendants(engine::SceneObject& object, std::vector<engine::Transform*>& out) {
    for (auto& child : object.Children()) {
        out.push_back(&child->GetTransform());
        AddDescendants(*child, out);
    }
}

}  // namespace

void ExtTransform::DestroyChildren(engine::Transform& trans, int startAfter, int endBefore) {
    std::vector<engine::Transform*> children = GetChildren(trans);
    // With 5 children, startAfter 1 and endBefore 1, end is 4 and children 1, 2 and 3 go. When the
    // bounds meet or cross, nothing is destroyed.
    const int end = static_cast<int>(children.size()) - endBefore;
    for (int i = startAfter < 0 ? 0 : startAfter; i < end; ++i)
        engine::Destroy(children[static_cast<size_t>(i)]->Owner());
}

std::vector<engine::Transform*> ExtTransform::GetChildren(engine::Transform& trans, bool recursive,
                                                          bool includeInactive) {
    std::vector<engine::Transform*> out;
    for (auto& child : trans.Owner().Children()) {
        // Skipping an inactive child skips its whole subtree too, even with recursive set.
        if (!includeInactive && !child->IsActiveSelf()) continue;
        out.push_back(&child->GetTransform());
        if (recursive) AddDescendants(*child, out);
    }
    return out;
}

}  // namespace Loomkit
