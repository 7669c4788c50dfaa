// The utility library's pool of scene objects: Spawn hands out a copy of a
// template (a live object or a template asset) and Pool takes it back;
// returned copies wait, inactive, under the manager's hidden container until
// the next Spawn of the same template, last returned first out. Each copy
// remembers its template through a PoolKey. Without a live manager Spawn and
// Pool create and destroy directly.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "framework/utility/BaseM.h"

namespace Loomkit {

class ManagerPool : public BaseM {
    ARVELLE_TYPE(ManagerPool, BaseM)
public:
    // A template's identity that a later object in the same memory never
    // takes over: its handle's slot and generation.
    using TemplateKey = std::pair<uint32_t, uint32_t>;
    using Stack = std::vector<engine::Ref<engine::SceneObject>>;

    // Null (and an error logged) when the template is gone.
    static engine::SceneObject* Spawn(
        engine::SceneObject* original, const engine::Vector3& position = engine::Vector3(0),
        const engine::Quaternion& rotation = engine::Quaternion(1, 0, 0, 0),
        engine::Transform* parent = nullptr, bool activeState = false, bool usePool = true);
    static engine::SceneObject* Spawn(
        engine::Template* original, const engine::Vector3& position = engine::Vector3(0),
        const engine::Quaternion& rotation = engine::Quaternion(1, 0, 0, 0),
        engine::Transform* parent = nullptr, bool activeState = false, bool usePool = true);
    static void Pool(engine::SceneObject* copy, bool usePool = true);
    static void Cache(engine::SceneObject* original, int amount);
    static void Cache(engine::Template* original, int amount);
    static void Clear(engine::SceneObject* original);
    static void Clear(engine::Template* original);

    // The stack of a template, made empty on first use.
    Stack& GetStack(const engine::Object& original);

    static inline bool s_canDebug = false;
    static inline engine::Ref<ManagerPool> ins;

    // Parent of the waiting copies; kept inactive.
    engine::Ref<engine::Transform> container;
    std::map<TemplateKey, Stack> dictionary;

protected:
    bool TryRegister(bool register_) override;

private:
    template <class T>
    static engine::SceneObject* SpawnOf(T* original, const engine::Vector3& position,
                                        const engine::Quaternion& rotation,
                                        engine::Transform* parent, bool activeState, bool usePool);
    template <class T>
    static void CacheOf(T* original, int amount);
    template <class T>
    static void ClearOf(T* original);
    static TemplateKey KeyOf(const engine::Object& original) {
        return {original.Slot(), original.Generation()};
    }
};

}  // namespace Loomkit
