// Copies a live object tree: the one copy path of Instantiate, for a live
// object and for a template (whose prototype, read once, it copies). The
// copy's objects and components are created first, with every original ->
// copy pair recorded; then every described field is copied, so refs inside
// the copied tree point at the copies and refs outside are kept. The copy
// wakes once it is complete.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Instantiate.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Component;
class SceneObject;
class Transform;

class TreeCloner {
public:
    // Copies `original` under `parent` (or as a root of the active scene),
    // names the copy's root `name`, places it at `pose` when given, and
    // wakes it; `rootActive`, when given, sets the copy root's own active
    // flag first (off: nothing in it wakes until it is activated).
    static SceneObject& Clone(const SceneObject& original, Transform* parent,
                              const std::string& name, const RootPose* pose,
                              std::optional<bool> rootActive = std::nullopt);

private:
    SceneObject& Structure(const SceneObject& original, Transform* parent, bool top);
    static void Count(const SceneObject& original, size_t& objects, size_t& components);

    CloneContext ctx_;
    std::vector<std::pair<const Component*, Component*>> pairs_;
};

}  // namespace engine
