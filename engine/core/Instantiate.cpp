/*
 * Turns JSON trees, templates and live objects into new objects in the hierarchy. The free
 * functions settle the root's pose, name and active flag, then hand over to TreeCloner or
 * TreeBuilder. The Raw functions are the lower layer: they write object fields directly and run no
 * component hooks, so a tree made with them sleeps until WakeRaw passes its root to
 * Lifecycle::Activate.
 */
#include "engine/core/Instantiate.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TreeBuilder.h"
#include "engine/core/TreeCloner.h"
#include "engine/core/TypeInfo.h"

namespace engine {

SceneObject& Instantiator::FromJson(const Json& tree, const std::string& file, Transform* parent) {
    return TreeBuilder::Build(tree, file, parent, nullptr);
}

void Instantiator::LoadScene(Scene& scene, const Json& sceneFile, const std::string& file) {
    TreeBuilder::LoadScene(scene, sceneFile, file);
}

SceneObject& Instantiator::Clone(const SceneObject& original, Transform* parent,
                                 bool keepWorldPose) {
    const Transform& t = original.GetTransform();
    // The pose is read before copying starts. With keepWorldPose false a null pointer goes down
    // instead, which leaves the root's placement to the cloner.
    const RootPose pose{t.Position(), t.Rotation()};
    return TreeCloner::Clone(original, parent, original.GetName() + "(Clone)",
                             keepWorldPose ? &pose : nullptr);
}

namespace {

// An instance made from a prototype keeps the prototype's plain name, without the "(Clone)" suffix
// that copies of live objects get. An empty rootActive means no override of the active flag.
SceneObject& FromTemplate(const Template& source, Transform* parent, const RootPose* pose,
                          std::optional<bool> rootActive = std::nullopt) {
    if (const SceneObject* prototype = source.Prototype())
        return TreeCloner::Clone(*prototype, parent, prototype->GetName(), pose, rootActive);
    // A template whose refs reach beyond its own root is read for every
    // instance, where it lands.
    return TreeBuilder::Build(source.Tree(), source.File(), parent, pose, rootActive);
}

}  // namespace

SceneObject& Instantiate(const Template& source, Transform* parent) {
    return FromTemplate(source, parent, nullptr);
}

SceneObject& Instantiate(const Template& source, Transform* parent, bool active) {
    // A false here still fills the optional, so it forces the root inactive, unlike the overload
    // above, which passes nothing.
    return FromTemplate(source, parent, nullptr, active);
}

SceneObject& Instantiate(const Template& source, const Vector3& position,
                         const Quaternion& rotation, Transform* parent) {
    const RootPose pose{position, rotation};
    return FromTemplate(source, parent, &pose);
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
    // Only a copy without a parent takes over the original's pose; under a parent no pose is
    // passed.
    return Instantiator::Clone(original, parent, parent == nullptr);
}

SceneObject& Instantiate(const SceneObject& original, const Vector3& position,
                         const Quaternion& rotation, Transform* parent) {
    const RootPose pose{position, rotation};
    return TreeCloner::Clone(original, parent, original.GetName() + "(Clone)", &pose);
}

void Destroy(SceneObject& object, double delaySeconds) {
    Lifecycle::Destroy(object, delaySeconds);
}
void Destroy(Component& component) {
    Lifecycle::Destroy(component);
}

namespace {
// The UI's transform comes from the type registry: core does not include the
// UI.
std::unique_ptr<Transform> NewRectTransform() {
    const TypeInfo* type = TypeRegistry::Find("RectTransform");
    if (!type || !type->createComponent) throw std::logic_error("RectTransform is not registered");
    // The static_cast is unchecked, so whatever is registered under this name must derive from
    // Transform.
    return std::unique_ptr<Transform>(static_cast<Transform*>(type->createComponent().release()));
}
}  // namespace

// A given parent wins over `scene`: the new object joins the parent's children and its scene_ is
// not set here. Without a parent it becomes a root of `scene`, or of the active scene when that is
// null.
SceneObject& Instantiator::CreateRaw(const std::string& name, Transform* parent, bool rect,
                                     bool constructing, Scene* scene) {
    auto owned = CreateDetachedRaw(name, rect);
    // Taken before `owned` is moved into a list; the move transfers the pointer, not the object,
    // so the reference holds.
    SceneObject& obj = *owned;
    obj.constructing_ = constructing;
    SceneObject::ActivityChanged();
    if (parent) {
        obj.parent_ = &parent->Owner();
        obj.transform_->parent_ = parent;
        parent->Owner().children_.push_back(std::move(owned));
    } else {
        Scene& target = scene ? *scene : SceneManager::GetActiveScene();
        obj.scene_ = &target;
        target.roots_.push_back(std::move(owned));
    }
    SceneObject::StructureChanged();
    return obj;
}

std::unique_ptr<SceneObject> Instantiator::CreateDetachedRaw(const std::string& name, bool rect) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(name));
    std::unique_ptr<Transform> t = rect ? NewRectTransform() : std::make_unique<Transform>();
    t->owner_ = obj.get();
    // The transform is also a component, so its own transform_ points at itself. Being pushed
    // first, it is component 0.
    t->transform_ = t.get();
    obj->transform_ = t.get();
    obj->components_.push_back(std::move(t));
    obj->constructing_ = true;
    return obj;
}

// Links the component to its owner and transform without Awake or OnEnable, unlike
// Lifecycle::OnComponentAttached.
Component& Instantiator::AttachRaw(SceneObject& obj, std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.owner_ = &obj;
    ref.transform_ = obj.transform_;
    obj.components_.push_back(std::move(c));
    SceneObject::StructureChanged();
    return ref;
}

void Instantiator::ReserveRaw(SceneObject& obj, size_t components, size_t children) {
    obj.components_.reserve(components);
    obj.children_.reserve(children);
}

// Changes the flag without calling Activate or Deactivate, so it suits trees that have not woken
// yet.
void Instantiator::SetActiveRaw(SceneObject& obj, bool active) {
    obj.activeSelf_ = active;
    SceneObject::ActivityChanged();
}
void Instantiator::SetEnabledRaw(Component& c, bool enabled) {
    c.enabled_ = enabled;
}

void Instantiator::WakeRaw(SceneObject& root) {
    root.constructing_ = false;
    // The flag is cleared and the change announced before the activity test below. An inactive
    // root is left asleep, and its Awake calls wait for a later Activate.
    SceneObject::ActivityChanged();
    if (root.IsActiveInHierarchy()) Lifecycle::Activate(root);
}

}  // namespace engine
