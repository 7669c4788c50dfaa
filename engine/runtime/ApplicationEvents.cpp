/*
 * Turns one application event into component callbacks in two phases: Collect walks each root's
 * tree into a flat list, then Deliver goes through that list. Keeping them apart means callbacks
 * that change the hierarchy cannot disturb the walk.
 */
#include "engine/runtime/ApplicationEvents.h"

#include <exception>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

void Collect(SceneObject& o, std::vector<Ref<Component>>& targets) {
    // Ends the walk for the whole subtree, not just this object.
    if (!o.IsActiveInHierarchy()) return;
    // Enabled is tested only here, so a component disabled by an earlier callback still gets the
    // event.
    for (auto& c : o.Components())
        if (c->IsEnabled()) targets.emplace_back(*c);
    for (auto& child : o.Children()) Collect(*child, targets);
}

}  // namespace

void ApplicationEvents::Deliver(Application::Event event, bool value) {
    std::vector<Ref<Component>> targets;
    SceneManager::ForEachScene([&](Scene& scene) {
        for (auto& root : scene.Roots()) Collect(*root, targets);
    });
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c) continue;
        // Caught per component, so one that throws does not keep the event from the rest.
        try {
            switch (event) {
                case Application::Event::Pause:
                    c->OnApplicationPause(value);
                    break;
                case Application::Event::Focus:
                    c->OnApplicationFocus(value);
                    break;
                case Application::Event::Quit:
                    c->OnApplicationQuit();
                    break;
            }
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

}  // namespace engine
