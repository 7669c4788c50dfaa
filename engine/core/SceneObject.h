// A named object in a scene: tag, layer, active flag, one Transform, ordered
// components and child objects. A scene owns its root objects and each object
// owns its children, so destroying an object frees its whole subtree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class Scene;
class Transform;
struct TypeInfo;

class SceneObject final : public Object {
public:
    // A new object in the active scene (or under `parent`), active, with a
    // plain Transform; `rect` gives it a RectTransform for UI.
    static SceneObject& Create(const std::string& name = "Object", Transform* parent = nullptr,
                               bool rect = false);

    ~SceneObject() override;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int GetLayer() const { return layer_; }
    void SetLayer(int layer);

    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const {
        return activityStamp_ == activityVersion_ ? activeInHierarchy_ : WorkOutActive();
    }
    void SetActive(bool value);

    Transform& GetTransform() const { return *transform_; }
    Scene* GetScene() const;
    SceneObject* GetParent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    // True from Destroy() until the object is freed at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Adds a component of a reflected type, default-constructed.
    Component& AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(*c); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(*c); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first; inactive objects are
    // skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then each ancestor.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (!includeInactive && !o->IsActiveInHierarchy()) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    // Active objects of every loaded scene, persistent scene included.
    static SceneObject* Find(const std::string& name);
    static SceneObject* FindWithTag(const std::string& tag);
    static std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);

    // Moves a root object into the scene that survives scene loads.
    static void DontDestroyOnLoad(SceneObject& object);

    // Called when the shape of the scene graph changed: objects created,
    // re-parented, reordered, moved between scenes or marked for destruction,
    // components added or removed. Any of these may change an object's
    // activeInHierarchy answer.
    static void StructureChanged() { ++activityVersion_; }
    // Counts changes of what activeInHierarchy depends on (active flags,
    // objects finishing construction or being destroyed, re-parenting): an
    // object's answer is kept until the count moves on.
    static void ActivityChanged() { ++activityVersion_; }

    // `c` as a T, or null. A registered reflected T is checked through the
    // type records, which walks a short chain of pointers; interfaces and
    // types without a record fall back to the language's cast, whose string
    // comparisons of type names made it the frame's largest cost.
    template <class T>
    static T* As(Component& c) {
        if constexpr (detail::DeclaresType<T> && std::is_base_of_v<Component, T>) {
            const TypeInfo* want = detail::TypeSlot<T>::info;
            const TypeInfo* have = c.RegisteredType();
            if (want && have) return detail::IsA(*have, *want) ? static_cast<T*>(&c) : nullptr;
        }
        return dynamic_cast<T*>(&c);
    }

private:
    friend class Transform;
    friend class Scene;
    friend class Lifecycle;
    friend class Instantiator;
    friend class TreeBuilder;

    explicit SceneObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !IsActiveInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }
    static void ForEachRoot(const std::function<bool(SceneObject&)>& visit);
    bool WorkOutActive() const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Set while a template is being built: the tree counts as inactive until
    // every object, component and reference is in place.
    bool constructing_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    Scene* scene_ = nullptr;  // for roots; children ask their root
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;

    mutable bool activeInHierarchy_ = false;
    mutable uint64_t activityStamp_ = 0;  // activityVersion_ when it was worked out

    static inline uint64_t activityVersion_ = 1;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <class T>
T* SceneObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    ForEachRoot([&](SceneObject& root) {
        found = root.GetComponentInChildren<T>(includeInactive);
        return found == nullptr;
    });
    return found;
}

}  // namespace engine
