#include "engine/core/TreeCloner.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

SceneObject& TreeCloner::Clone(const SceneObject& original, Transform* parent,
                               const std::string& name, const RootPose* pose,
                               std::optional<bool> rootActive) {
    TreeCloner cloner;
    // Every object and component of the tree gets an entry: made room for at
    // once, the map and the pair list never grow while copying.
    size_t objects = 0, components = 0;
    Count(original, objects, components);
    cloner.ctx_.map.reserve(objects + components);
    cloner.pairs_.reserve(components);
    SceneObject& root = cloner.Structure(original, parent, true);
    for (auto& [from, to] : cloner.pairs_)
        detail::CopyFields(*from->GetTypeInfo(), to, from, cloner.ctx_);
    root.SetName(name);
    // Placed before anything wakes, so that Awake already sees the pose.
    if (pose) root.GetTransform().SetPositionAndRotation(pose->position, pose->rotation);
    if (rootActive) Instantiator::SetActiveRaw(root, *rootActive);
    Instantiator::WakeRaw(root);
    return root;
}

void TreeCloner::Count(const SceneObject& original, size_t& objects, size_t& components) {
    ++objects;
    components += original.Components().size();
    for (auto& child : original.Children()) Count(*child, objects, components);
}

// Creates the copy of `original` and its subtree with default components and
// records every original -> copy pair; fields are copied afterwards.
SceneObject& TreeCloner::Structure(const SceneObject& original, Transform* parent, bool top) {
    // Any transform but the plain one is the UI's.
    const bool rect = original.GetTransform().GetTypeInfo() != &Transform::StaticType();
    SceneObject& copy = Instantiator::CreateRaw(original.GetName(), parent, rect, top, nullptr);
    Instantiator::ReserveRaw(copy, original.Components().size(), original.Children().size());
    copy.SetTag(original.GetTag());
    copy.SetLayer(original.GetLayer());
    Instantiator::SetActiveRaw(copy, original.IsActiveSelf());
    ctx_.map[&original] = &copy;
    ctx_.map[&original.GetTransform()] = &copy.GetTransform();
    pairs_.emplace_back(&original.GetTransform(), &copy.GetTransform());
    for (auto& c : original.Components()) {
        if (c.get() == &original.GetTransform()) continue;
        const TypeInfo* type = c->GetTypeInfo();
        if (!type || !type->createComponent) {
            Log::Error("Instantiate: a component of \"" + original.GetName() +
                       "\" has no field description and is not copied");
            continue;
        }
        Component& nc = Instantiator::AttachRaw(copy, type->createComponent());
        Instantiator::SetEnabledRaw(nc, c->IsEnabled());
        ctx_.map[c.get()] = &nc;
        pairs_.emplace_back(c.get(), &nc);
    }
    for (auto& child : original.Children()) Structure(*child, &copy.GetTransform(), false);
    return copy;
}

}  // namespace engine
