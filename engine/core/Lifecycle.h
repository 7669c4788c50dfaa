// The engine's bookkeeping of component callbacks: waking objects as they
// become active, the start passes, the per-frame lists in enable order, and
// the end-of-frame destroy queue. Called by SceneObject, Component and the
// frame loop; game code never calls it directly.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Behaviour;
class Component;
class SceneObject;

class Lifecycle {
public:
    enum Hook : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

    // Awake/OnEnable for everything under `root` that is now active.
    static void Activate(SceneObject& root);
    // OnDisable and routine stop for everything under `root` that was active.
    static void Deactivate(SceneObject& root);
    static void EnableComponent(Component& c);
    static void DisableComponent(Component& c);
    static void OnComponentAttached(Component& c);

    static void StartPass();
    static void RunHook(Hook hook);

    static void Destroy(SceneObject& object, double delaySeconds);
    static void Destroy(Component& component);
    // Runs queued and due destroys; destroys queued meanwhile run too.
    static void FlushDestroys();
    // Destroys now, with callbacks; used by scene unload.
    static void DestroyNow(SceneObject& object);
    // Frees a tree that never woke (a template that failed to load).
    static void DiscardUnwoken(SceneObject& object);

    // Called for every object just before it is freed (tweens, physics).
    static void AddDestroyListener(std::function<void(SceneObject&)> listener);
    static void ClearDestroyListeners();

    static size_t LiveBehaviourCount();
    static void Reset();

private:
    template <Hook H>
    static void RunHookOf();
    static void AddLive(Component& c);
    static void Compact();
    static void Remove(Behaviour& b);
    static void CollectSubtreePostOrder(SceneObject& root, std::vector<SceneObject*>& out);
    static void TearDown(SceneObject& object);
    static void TearDownComponent(Component& component);
};

}  // namespace engine
