// A component is attached to one scene object and receives the lifecycle
// callbacks the engine guarantees (Awake, OnEnable, Start, OnDisable,
// OnDestroy). Behaviour adds the per-frame hooks and routines; engine-level
// components such as colliders derive from Component directly.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct TypeInfo;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    // Kept beside the owner: the physics step and most scripts ask for it
    // every frame.
    Transform& GetTransform() const { return *transform_; }
    const std::string& GetName() const;
    const std::string& GetTag() const;
    bool CompareTag(const std::string& tag) const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // The reflected type of this component, null for types without a field
    // description.
    virtual const TypeInfo* GetTypeInfo() const { return nullptr; }
    // The same record when the type is registered, else null (unlike
    // GetTypeInfo, which stops the program for an unregistered type).
    virtual const TypeInfo* RegisteredType() const { return nullptr; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Physics and application notifications; public so the engine's
    // subsystems can deliver them.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

private:
    friend class SceneObject;
    friend class Lifecycle;
    friend class Behaviour;
    friend class Instantiator;
    friend class TreeBuilder;

    SceneObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's, set with owner_
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startPending_ = false;
    bool live_ = false;  // OnEnable called and not yet matched by OnDisable
    bool destroyed_ = false;
    // Bits of the per-frame hooks that the component's type does not
    // override, read from its type record when it joins the per-frame list.
    unsigned skipHooks_ = 0;
    int liveIndex_ = -1;                 // position in the per-frame list, -1 when absent
    const char* profileName_ = nullptr;  // set by Behaviour::ProfileHooksAs
};

}  // namespace engine
