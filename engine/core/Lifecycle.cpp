/*
 * Carries components from waking to destruction. Activate wakes and enables a tree from the top
 * down; components enabled for the first time wait for StartPass, which calls Start and puts
 * behaviours on the live list that RunHook walks. Destroy only queues, and FlushDestroys later
 * tears down, frees and compacts the list. The queues and the list sit in one shared State, and an
 * exception from a hook is logged so that the remaining components still run.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <deque>

#include "engine/base/Log.h"
#include "engine/base/Profiler.h"
#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace engine {

namespace {
const bool kResetRegistered = StaticState::OnReset(ResetStage::Work, [] { Lifecycle::Reset(); });
}  // namespace

namespace {

struct TimedDestroy {
    Ref<SceneObject> object;
    // An absolute moment on the Time::time clock: a delay of 2 requested at time 10 stores 12.
    double at;
};

struct State {
    std::vector<Behaviour*> live;  // started, enabled and active; in enable order
    // Counts the null slots in `live`, so live.size() - holes is the number of behaviours really
    // listed.
    size_t holes = 0;
    std::vector<Ref<Component>> pendingStart;
    std::deque<Ref<SceneObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    std::vector<TimedDestroy> timed;
    std::vector<std::function<void(SceneObject&)>> destroyListeners;
};

State& state() {
    static State s;
    return s;
}

// Swallows and logs whatever the callback throws. Callers set their state flags before the call,
// so a throwing Awake still counts as done and is not retried.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace

void Lifecycle::AddLive(Component& c) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b || c.liveIndex_ >= 0) return;
    auto& s = state();
    const TypeInfo* type = c.GetTypeInfo();
    // Holds the hooks the type does not declare. A type with only kUpdate gets kFixedUpdate |
    // kLateUpdate here; without type info the mask is 0 and no hook is skipped.
    c.skipHooks_ = type ? ~type->hooks & (kFixedUpdate | kUpdate | kLateUpdate) : 0u;
    c.liveIndex_ = static_cast<int>(s.live.size());
    s.live.push_back(b);
}

// Closes the gaps and keeps the order: [A, null, B] becomes [A, B], with B's liveIndex_ going from
// 2 to 1. As indices move, it must not run while RunHookOf is walking the list.
void Lifecycle::Compact() {
    auto& s = state();
    if (s.holes == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < s.live.size(); ++r) {
        Behaviour* b = s.live[r];
        if (!b) continue;
        static_cast<Component*>(b)->liveIndex_ = static_cast<int>(w);
        s.live[w++] = b;
    }
    s.live.resize(w);
    s.holes = 0;
}

void Lifecycle::Remove(Behaviour& b) {
    Component& c = b;
    if (c.liveIndex_ < 0) return;
    // The slot is nulled, not erased, so a running hook pass and the other components' liveIndex_
    // values stay correct.
    state().live[static_cast<size_t>(c.liveIndex_)] = nullptr;
    c.liveIndex_ = -1;
    state().holes++;
}

void Lifecycle::EnableComponent(Component& c) {
    if (!c.owner_->IsActiveInHierarchy() || c.live_ || !c.enabled_) return;
    if (!c.awoken_) {
        // Set before the call, so that an Awake which leads back here does not wake the component
        // twice.
        c.awoken_ = true;
        Guarded([&] { c.Awake(); });
        // Awake may have deactivated the object, disabled this component or already brought it
        // live, so the conditions are tested again.
        if (!c.owner_->IsActiveInHierarchy() || !c.enabled_ || c.live_) return;
    }
    c.live_ = true;
    Guarded([&] { c.OnEnable(); });
    if (!c.live_) return;  // disabled itself in OnEnable
    if (!c.started_) {
        // Toggling a component off and on before StartPass must not queue it twice. Once started,
        // a component skips the queue and rejoins the live list at once.
        if (!c.startPending_) {
            c.startPending_ = true;
            state().pendingStart.emplace_back(c);
        }
    } else {
        AddLive(c);
    }
}

void Lifecycle::DisableComponent(Component& c) {
    if (!c.live_) return;
    // Cleared first, so an OnDisable that disables the component again returns early.
    c.live_ = false;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) Remove(*b);
    Guarded([&] { c.OnDisable(); });
}

// Awake runs even when the component is disabled, as enabled_ is tested only in EnableComponent.
// On an inactive object nothing happens yet; Activate wakes it later.
void Lifecycle::OnComponentAttached(Component& c) {
    if (!c.owner_->IsActiveInHierarchy()) return;
    c.awoken_ = true;
    Guarded([&] { c.Awake(); });
    EnableComponent(c);
}

// Wakes an object's own components before its children, and skips a child whose own flag is off
// together with its subtree. The loops use indices and re-read size() because Awake or OnEnable
// may add components or children, and activity is rechecked because a hook may switch the object
// off midway.
void Lifecycle::Activate(SceneObject& root) {
    if (!root.IsActiveInHierarchy()) return;
    for (size_t i = 0; i < root.components_.size(); ++i) {
        Component& c = *root.components_[i];
        if (c.destroyed_) continue;
        if (!root.IsActiveInHierarchy()) return;
        if (!c.awoken_) {
            c.awoken_ = true;
            Guarded([&] { c.Awake(); });
        }
        EnableComponent(c);
    }
    for (size_t i = 0; i < root.children_.size(); ++i) {
        if (!root.IsActiveInHierarchy()) return;
        SceneObject& child = *root.children_[i];
        if (child.activeSelf_) Activate(child);
    }
}

void Lifecycle::Deactivate(SceneObject& root) {
    for (size_t i = 0; i < root.components_.size(); ++i) {
        Component& c = *root.components_[i];
        // Routines are stopped even on behaviours that are not live, for which DisableComponent
        // does nothing.
        if (auto* b = dynamic_cast<Behaviour*>(&c)) RoutineScheduler::StopAll(*b);
        DisableComponent(c);
    }
    for (size_t i = 0; i < root.children_.size(); ++i) Deactivate(*root.children_[i]);
}

void Lifecycle::StartPass() {
    auto& s = state();
    while (!s.pendingStart.empty()) {
        std::vector<Ref<Component>> batch;
        // Swapping leaves pendingStart free to receive components enabled by a Start call; the
        // outer loop then starts those in the same pass.
        batch.swap(s.pendingStart);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks, so a component disabled while waiting is dropped now but
            // can queue again when next enabled.
            c->startPending_ = false;
            if (!c->live_ || c->started_ || c->destroyed_) continue;
            c->started_ = true;
            Guarded([&] { c->Start(); });
            if (c->live_) AddLive(*c);
        }
    }
}

template <Lifecycle::Hook H>
void Lifecycle::RunHookOf() {
    auto& s = state();
    // The count is fixed up front: if a hook adds a fourth behaviour to a list of three, it waits
    // for the next pass. One removed midway shows up as a null slot and is skipped.
    const size_t count = s.live.size();
    Behaviour* const* live = s.live.data();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = live[i];
        if (!b || (static_cast<Component*>(b)->skipHooks_ & H)) continue;
        try {
            // Types that opt in are timed under their name while profiling.
            const char* profiled = static_cast<Component*>(b)->profileName_;
            ProfileScope scope(profiled && Profiler::IsOn() ? profiled : nullptr);
            if constexpr (H == kFixedUpdate) b->FixedUpdate();
            if constexpr (H == kUpdate) b->Update();
            if constexpr (H == kLateUpdate) b->LateUpdate();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
        // A hook may enable components and so grow the list.
        live = s.live.data();
    }
}

void Lifecycle::RunHook(Hook hook) {
    switch (hook) {
        case kFixedUpdate:
            RunHookOf<kFixedUpdate>();
            break;
        case kUpdate:
            RunHookOf<kUpdate>();
            break;
        case kLateUpdate:
            RunHookOf<kLateUpdate>();
            break;
    }
}

void Lifecycle::Destroy(SceneObject& object, double delaySeconds) {
    if (object.destroyed_) return;
    if (delaySeconds > 0) {
        // destroyPending_ stays false for a delayed request, so an immediate Destroy can still
        // overtake it.
        state().timed.push_back({Ref<SceneObject>(object), Time::time + delaySeconds});
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    SceneObject::StructureChanged();
    state().destroyQueue.emplace_back(object);
}

void Lifecycle::Destroy(Component& component) {
    if (component.destroyed_) return;
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("Destroying the Transform of \"" + component.GetName() +
                   "\" is not allowed; destroy the object");
        return;
    }
    // A component may be queued twice; FlushDestroys drops the second entry when its ref is empty
    // or destroyed_ is set.
    state().componentDestroyQueue.emplace_back(component);
}

// Lists children before their parent: A with children B and C, where B holds D, gives D, B, C, A.
void Lifecycle::CollectSubtreePostOrder(SceneObject& root, std::vector<SceneObject*>& out) {
    for (auto& c : root.children_) CollectSubtreePostOrder(*c, out);
    out.push_back(&root);
}

// The end of one component, whether its object goes or only it does:
// OnDisable (if it was live), OnDestroy (if it woke), its routines stopped.
void Lifecycle::TearDownComponent(Component& c) {
    if (c.destroyed_) return;
    DisableComponent(c);
    if (c.awoken_) Guarded([&] { c.OnDestroy(); });
    // Comes after both hooks, so routines started in OnDisable or OnDestroy are stopped as well.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) RoutineScheduler::StopAll(*b);
    c.destroyed_ = true;
    // GetComponent no longer finds it.
    SceneObject::StructureChanged();
}

void Lifecycle::TearDown(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) TearDownComponent(*o.components_[i]);
    // Listeners run once the object's components are torn down but while the object itself still
    // exists.
    for (auto& listener : state().destroyListeners) Guarded([&] { listener(o); });
}

namespace {
// Takes the object out of the list that owns it, the parent's children or the scene's roots, and
// hands ownership to the caller. Moving the pointer out first keeps erase from freeing the object.
// Returns null if the list does not hold it.
std::unique_ptr<SceneObject> DetachOwned(SceneObject& o) {
    auto& list =
        o.GetParent()
            ? const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.GetParent()->Children())
            : const_cast<std::vector<std::unique_ptr<SceneObject>>&>(o.GetScene()->Roots());
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &o) {
            auto owned = std::move(*it);
            list.erase(it);
            SceneObject::StructureChanged();
            return owned;
        }
    return nullptr;
}
}  // namespace

void Lifecycle::DestroyNow(SceneObject& object) {
    Ref<SceneObject> self(object);
    if (!object.destroyed_) {
        std::vector<SceneObject*> order;
        CollectSubtreePostOrder(object, order);
        // Refs replace the raw pointers because a callback may free objects further along in the
        // order.
        std::vector<Ref<SceneObject>> refs(order.begin(), order.end());
        for (auto& r : refs)
            if (SceneObject* o = r.Get()) TearDown(*o);
        // Marked in a second loop, so during the teardown callbacks no object of this subtree has
        // been flagged by this call yet.
        for (auto& r : refs)
            if (SceneObject* o = r.Get()) o->destroyed_ = true;
        SceneObject::ActivityChanged();
    }
    // A callback may already have freed it (destroying its parent at once).
    if (!self) return;
    auto owned = DetachOwned(object);
    // Frees the object along with the children it still owns.
    owned.reset();
}

// Frees a tree without OnDisable, OnDestroy or destroy listeners, so it is meant for one whose
// components never woke.
void Lifecycle::DiscardUnwoken(SceneObject& object) {
    auto owned = DetachOwned(object);
    owned.reset();
}

void Lifecycle::FlushDestroys() {
    auto& s = state();
    for (auto it = s.timed.begin(); it != s.timed.end();) {
        if (!it->object) {
            it = s.timed.erase(it);
        } else if (Time::time >= it->at) {
            // Moves a due object to destroyQueue, which the loop below drains in this same call.
            Destroy(*it->object, 0);
            it = s.timed.erase(it);
        } else {
            ++it;
        }
    }
    // Component requests go first, and are looked at again after each destroyed object, because
    // teardown callbacks may queue more of either kind. The loop ends only when both queues are
    // empty.
    for (;;) {
        if (!s.componentDestroyQueue.empty()) {
            auto batch = std::move(s.componentDestroyQueue);
            s.componentDestroyQueue.clear();
            for (auto& ref : batch) {
                Component* c = ref.Get();
                if (!c || c->destroyed_) continue;
                TearDownComponent(*c);
                auto& list = c->owner_->components_;
                // Searched by pointer after teardown, since OnDestroy may have changed the
                // component list.
                for (auto it = list.begin(); it != list.end(); ++it)
                    if (it->get() == c) {
                        list.erase(it);
                        SceneObject::StructureChanged();
                        break;
                    }
            }
            continue;
        }
        if (s.destroyQueue.empty()) break;
        Ref<SceneObject> ref = s.destroyQueue.front();
        s.destroyQueue.pop_front();
        if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
    // Closes the holes left by disabled and destroyed behaviours, once the destroy queues are
    // drained.
    Compact();
}

void Lifecycle::AddDestroyListener(std::function<void(SceneObject&)> listener) {
    state().destroyListeners.push_back(std::move(listener));
}

void Lifecycle::ClearDestroyListeners() {
    state().destroyListeners.clear();
}

size_t Lifecycle::LiveBehaviourCount() {
    return state().live.size() - state().holes;
}

// Drops the live list and pending work without running hooks. The destroy listeners survive;
// ClearDestroyListeners removes those.
void Lifecycle::Reset() {
    auto& s = state();
    s.live.clear();
    s.holes = 0;
    s.pendingStart.clear();
    s.destroyQueue.clear();
    s.componentDestroyQueue.clear();
    s.timed.clear();
}

}  // namespace engine
