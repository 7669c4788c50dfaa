// Creating and destroying objects. Instantiate copies a live object, or a
// template: a template is read once into a prototype that never wakes, and
// every instance is a copy of it (TreeBuilder reads, TreeCloner copies).
// Either way the whole tree is built and its refs resolved before any
// component wakes, and a failure leaves nothing behind. Destroy is deferred
// to the end of the frame.
//
// Template and scene files are JSON object trees:
//   { "name": "Gate", "tag": "Gate", "layer": 0, "active": true,
//     "transform": { "position": [0, 0, 40] },
//     "components": [ { "type": "BoxCollider", "isTrigger": true } ],
//     "children": [ { "template": "templates/GateBody", "name": "Body",
//                     "overrides": { "RichText": { "text": "" } } } ] }
// Object refs are {"ref": "relative/path"} (".." allowed) or {"ref": "/path"}
// from the file's root; asset and template refs are resource paths. Keys of
// "overrides" name a component type on the nested root, or "Child/Path:Type".
#pragma once

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Scene;

// Where an instance's root is placed before it wakes.
struct RootPose {
    Vector3 position;
    Quaternion rotation;
};

SceneObject& Instantiate(const Template& source, Transform* parent = nullptr);
SceneObject& Instantiate(const Template& source, const Vector3& position,
                         const Quaternion& rotation, Transform* parent = nullptr);
// The copy's root starts with its own active flag set to `active`, whatever
// the template says; inactive, nothing in it wakes (no Awake, no OnEnable)
// until it is activated. A pool fills itself this way; Template::RootActive
// tells what the template itself says.
SceneObject& Instantiate(const Template& source, Transform* parent, bool active);
// Copies the live object's current field values; refs inside the copied
// hierarchy point at the copies, refs outside are kept.
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, const Vector3& position,
                         const Quaternion& rotation, Transform* parent = nullptr);
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original,
                                                        Transform* parent = nullptr) {
    SceneObject& copy = Instantiate(original.Owner(), parent);
    return *copy.GetComponent<T>();
}

void Destroy(SceneObject& object, double delaySeconds = 0);
void Destroy(Component& component);

class Instantiator {
public:
    // `file` names the source in error messages.
    static SceneObject& FromJson(const Json& tree, const std::string& file,
                                 Transform* parent = nullptr);
    static void LoadScene(Scene& scene, const Json& sceneFile, const std::string& file);
    static SceneObject& Clone(const SceneObject& original, Transform* parent, bool keepWorldPose);

    // Building blocks for loaders: objects and components created without
    // waking, then woken together.
    static SceneObject& CreateRaw(const std::string& name, Transform* parent, bool rect,
                                  bool constructing, Scene* scene = nullptr);
    // An object in no scene, marked as constructing (a prototype's root).
    static std::unique_ptr<SceneObject> CreateDetachedRaw(const std::string& name, bool rect);
    static Component& AttachRaw(SceneObject& obj, std::unique_ptr<Component> c);
    // Room for the components (the transform included) and children to come.
    static void ReserveRaw(SceneObject& obj, size_t components, size_t children);
    static void SetActiveRaw(SceneObject& obj, bool active);
    static void SetEnabledRaw(Component& c, bool enabled);
    static void WakeRaw(SceneObject& root);
};

}  // namespace engine
