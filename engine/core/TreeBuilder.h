// Builds object trees from JSON: template files and scene files (the format
// is described in Instantiate.h). Every object is created under a root marked
// as constructing, so nothing wakes until the whole tree and its refs exist;
// a failure throws DataError and leaves nothing behind. Copying a live tree
// is TreeCloner's job; this class only reads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Instantiate.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

class TreeBuilder {
public:
    // Builds `tree` under `parent` (or as a root of the active scene) and
    // wakes it; `pose`, when given, places the root before anything wakes;
    // `rootActive`, when given, sets the root's own active flag (off: nothing
    // wakes until it is activated).
    static SceneObject& Build(const Json& tree, const std::string& file, Transform* parent,
                              const RootPose* pose, std::optional<bool> rootActive = std::nullopt);
    // Builds `tree` outside any scene, never to wake: a template's prototype,
    // which Instantiate copies.
    static std::unique_ptr<SceneObject> BuildDetached(const Json& tree, const std::string& file);
    // Builds every object of a scene file as a root of `scene`.
    static void LoadScene(Scene& scene, const Json& sceneFile, const std::string& file);

private:
    TreeBuilder(Scene* scene, bool detached) : scene_(scene), detached_(detached) {}

    // `topLevel`: the object is a root of what is being built (its own root or
    // a scene root); `sceneLevel`: "/" refs resolve against the scene's roots.
    SceneObject& Node(const Json& node, const std::string& file, const std::string& where,
                      Transform* parent, SceneObject* root, bool sceneLevel, bool topLevel);
    void Resolve();
    void Wake();
    void Discard();

    SceneObject& Create(const std::string& name, Transform* parent, bool rect, bool topLevel);
    LoadContext& Context(const std::string& file, const std::string& where, SceneObject* holder,
                         SceneObject* root);
    void Apply(SceneObject& obj, const Json& node, const std::string& file,
               const std::string& where, SceneObject* root);
    void AddComponent(SceneObject& obj, const Json& j, const std::string& file,
                      const std::string& where, SceneObject* root);
    void ApplyOverride(SceneObject& obj, const std::string& key, const Json& fields,
                       const std::string& file, const std::string& where, SceneObject* root);
    SceneObject* Find(const PendingRef& p);
    static SceneObject* Found(Transform* t);

    Scene* scene_;
    bool detached_;
    std::unique_ptr<SceneObject> detachedRoot_;
    std::vector<SceneObject*> created_;  // top-level objects, for waking and cleanup
    std::vector<PendingRef> pending_;
    // One reused context: assigning into it keeps its strings' storage.
    LoadContext ctx_;
    int nesting_ = 0;
};

}  // namespace engine
