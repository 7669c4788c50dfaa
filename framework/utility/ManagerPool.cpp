/*
 * Recycles scene objects by template. The overloads for live objects and template assets forward
 * to shared function templates, which find a stack in the manager's dictionary by the template's
 * slot and generation. SpawnOf pops a waiting copy or makes one tagged with a PoolKey, and Pool
 * follows that key back to the same stack. These static functions reach the stacks through ins,
 * which TryRegister sets and clears; while it is null, Cache and Clear just log a warning.
 */
#include "framework/utility/ManagerPool.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "framework/utility/PoolKey.h"

namespace Loomkit {

namespace {

// The bool exists so that the registration runs during static initialization. The callback clears
// the statics, which would otherwise carry over an engine reset.
const bool resetRegistered = engine::StaticState::OnReset(engine::ResetStage::Services, [] {
    ManagerPool::ins = nullptr;
    ManagerPool::s_canDebug = false;
});

const std::string& NameOf(const engine::SceneObject& o) {
    return o.GetName();
}
const std::string& NameOf(const engine::Template& t) {
    return t.GetName();
}

// The copy starts inactive in both cases: a live template is switched off
// for the copy and back to the state it had, a template asset is copied
// inactive.
engine::SceneObject& MakeCopy(engine::SceneObject& original) {
    // Saving the flag, instead of passing true afterwards, leaves a template that was already
    // inactive switched off.
    const bool wasActive = original.IsActiveSelf();
    original.SetActive(false);
    engine::SceneObject& copy = engine::Instantiate(original);
    original.SetActive(wasActive);
    copy.AddComponent<PoolKey>().original = original;
    return copy;
}
engine::SceneObject& MakeCopy(engine::Template& original) {
    engine::SceneObject& copy = engine::Instantiate(original, nullptr, false);
    copy.AddComponent<PoolKey>().originalTemplate = original;
    return copy;
}

// An object marked for destruction can still be reached through a pointer, so it has to count as
// gone just like null; otherwise Spawn could hand out a copy that is about to vanish.
bool IsLive(const engine::SceneObject* o) {
    return o && !o->IsDestroyPending();
}

}  // namespace

void ManagerPool::Describe(engine::Fields<ManagerPool>& f) {
    ARVELLE_FIELDS(f, container);
}

// Returns true when this object is the manager in charge, false after unregistering or when
// another one already holds ins.
bool ManagerPool::TryRegister(bool register_) {
    if (!register_) {
        // A duplicate that is being torn down must not clear the pointer to the manager that
        // stays.
        if (ins.Get() == this) {
            ins = nullptr;
            s_canDebug = false;
        }
        return false;
    }
    if (ins && ins.Get() != this) {
        engine::Destroy(Owner());
        return false;
    }
    ins = this;
    if (!Owner().GetParent()) engine::SceneObject::DontDestroyOnLoad(Owner());
    // Copied into a static so that the static functions can test it without a manager.
    s_canDebug = canDebug;
    // Waiting copies need a parent that keeps them switched off.
    if (!container)
        container = &engine::SceneObject::Create("Container", &GetTransform()).GetTransform();
    container->Owner().SetActive(false);
    return true;
}

// std::map keeps its nodes in place, so the reference survives stacks being added for other
// templates, until this entry is erased as in ClearOf.
ManagerPool::Stack& ManagerPool::GetStack(const engine::Object& original) {
    return dictionary[KeyOf(original)];
}

engine::SceneObject* ManagerPool::Spawn(engine::SceneObject* original,
                                        const engine::Vector3& position,
                                        const engine::Quaternion& rotation,
                                        engine::Transform* parent, bool activeState, bool usePool) {
    return SpawnOf(original, position, rotation, parent, activeState, usePool);
}

engine::SceneObject* ManagerPool::Spawn(engine::Template* original, const engine::Vector3& position,
                                        const engine::Quaternion& rotation,
                                        engine::Transform* parent, bool activeState, bool usePool) {
    return SpawnOf(original, position, rotation, parent, activeState, usePool);
}

// At most one stack entry is examined per call. With [A, B] waiting and B destroyed meanwhile, B
// is dropped, a new copy is made, and A stays for the next call.
template <class T>
engine::SceneObject* ManagerPool::SpawnOf(T* original, const engine::Vector3& position,
                                          const engine::Quaternion& rotation,
                                          engine::Transform* parent, bool activeState,
                                          bool usePool) {
    if (!original) {
        engine::Log::Error("ManagerPool:Spawn:original:null");
        return nullptr;
    }
    if (s_canDebug) engine::Log::Message("ManagerPool:Spawn:original:" + NameOf(*original));

    engine::SceneObject* copy = nullptr;
    if (usePool && ins) {
        Stack& stack = ins->GetStack(*original);
        if (!stack.empty()) {
            copy = stack.back().Get();
            stack.pop_back();
            if (!IsLive(copy)) copy = nullptr;
        }
    }
    if (!copy) {
        if (s_canDebug) engine::Log::Message("ManagerPool:Instantiate:" + NameOf(*original));
        copy = &MakeCopy(*original);
    }
    // Without clearing the mark, the next Pool would take the copy for a waiting one and return
    // early, leaving it in use.
    if (auto* key = copy->GetComponent<PoolKey>()) key->isPooled = false;

    engine::Transform& t = copy->GetTransform();
    // A null parent moves a reused copy out of the container to the root. Position and rotation
    // are set anew, but scale and component state stay as the previous user left them.
    t.SetParent(parent, false);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    // Comes after placement, so code that runs on activation sees the final parent and position.
    // With the default activeState of false the caller has to switch the copy on.
    copy->SetActive(activeState);

    if (s_canDebug) engine::Log::Message("ManagerPool:Spawn:clone:" + copy->GetName());
    return copy;
}

void ManagerPool::Pool(engine::SceneObject* copy, bool usePool) {
    if (s_canDebug) engine::Log::Message("ManagerPool:Pool:" + (copy ? copy->GetName() : "null"));
    if (!IsLive(copy)) return;
    auto* key = copy->GetComponent<PoolKey>();
    // Giving back a copy that already waits must not put it on the stack a
    // second time, or two Spawns would hand out the same object.
    if (usePool && key && key->isPooled && ins) return;

    copy->SetActive(false);
    engine::Object* original = nullptr;
    // MakeCopy fills one of the two references, depending on the kind of template.
    if (key)
        original = key->original ? static_cast<engine::Object*>(key->original.Get())
                                 : static_cast<engine::Object*>(key->originalTemplate.Get());
    // Destroys the copy when pooling is declined, the object has no PoolKey, its template is gone
    // or there is no manager. A waiting copy destroyed this way leaves its entry behind, and
    // SpawnOf discards that when it pops it.
    if (!usePool || !key || !original || !ins) {
        engine::Destroy(*copy);
        return;
    }
    copy->GetTransform().SetParent(ins->container.Get(), false);
    ins->GetStack(*original).emplace_back(*copy);
    key->isPooled = true;
}

void ManagerPool::Cache(engine::SceneObject* original, int amount) {
    CacheOf(original, amount);
}
void ManagerPool::Cache(engine::Template* original, int amount) {
    CacheOf(original, amount);
}

// Adds to what already waits: with 2 copies on the stack, an amount of 3 leaves 5. Zero or a
// negative amount adds none.
template <class T>
void ManagerPool::CacheOf(T* original, int amount) {
    if (!ins) {
        engine::Log::Warning("Scene must contain ManagerPool");
        return;
    }
    if (!original) {
        engine::Log::Error("ManagerPool:Cache:original:null");
        return;
    }
    if (s_canDebug)
        engine::Log::Message("ManagerPool:Cache:" + NameOf(*original) + ":" +
                             std::to_string(amount));
    // Spawn must bypass the pool here, or each round would pop the copy that the round before had
    // just returned and an empty stack would end with one copy instead of `amount`.
    for (int i = 0; i < amount; ++i)
        Pool(Spawn(original, engine::Vector3(0), engine::Quaternion(1, 0, 0, 0), nullptr, false,
                   false),
             true);
}

void ManagerPool::Clear(engine::SceneObject* original) {
    ClearOf(original);
}
void ManagerPool::Clear(engine::Template* original) {
    ClearOf(original);
}

template <class T>
void ManagerPool::ClearOf(T* original) {
    // The stacks live in the manager: without one nothing waits.
    if (!ins) {
        engine::Log::Warning("Scene must contain ManagerPool");
        return;
    }
    if (!original) {
        engine::Log::Error("ManagerPool:Clear:original:null");
        return;
    }
    // Uses find, not GetStack, so that clearing an unknown template does not create an empty
    // entry.
    auto it = ins->dictionary.find(KeyOf(*original));
    const size_t size = it == ins->dictionary.end() ? 0 : it->second.size();
    if (s_canDebug)
        engine::Log::Message("ManagerPool:Clear:" + NameOf(*original) + ":" + std::to_string(size));
    if (it == ins->dictionary.end()) return;
    // The stack is detached before any copy is destroyed, so code reacting to the destruction can
    // use the pool without changing the vector being emptied. Copies in use are untouched and
    // start a new stack when returned.
    Stack stack = std::move(it->second);
    ins->dictionary.erase(it);
    while (!stack.empty()) {
        if (engine::SceneObject* copy = stack.back().Get()) engine::Destroy(*copy);
        stack.pop_back();
    }
}

}  // namespace Loomkit
