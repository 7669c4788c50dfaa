#include "engine/platform/Application.h"

#include <map>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct State {
    bool quitRequested = false;
    bool paused = false;
    bool focused = true;
    bool quitNotified = false;
    int nextId = 1;
    std::map<int, std::function<void(bool)>> pause, focus;
    std::map<int, std::function<void()>> quitting;
};

State& state() {
    static State s;
    return s;
}

void ForEachLiveComponent(const std::function<void(Component&)>& visit) {
    std::vector<Ref<Component>> targets;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.IsActiveInHierarchy()) return;
        for (auto& c : o.Components())
            if (c->IsEnabled()) targets.emplace_back(*c);
        for (auto& child : o.Children()) walk(*child);
    };
    SceneManager::ForEachScene([&](Scene& scene) {
        for (auto& root : scene.Roots()) walk(*root);
    });
    for (auto& ref : targets)
        if (Component* c = ref.Get()) {
            try {
                visit(*c);
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
}

template <class M, class... A>
void Notify(const M& listeners, A... args) {
    auto copy = listeners;
    for (auto& [_, l] : copy) l(args...);
}

}  // namespace

void Application::Quit() { state().quitRequested = true; }
bool Application::IsQuitRequested() { return state().quitRequested; }
bool Application::IsPaused() { return state().paused; }
bool Application::IsFocused() { return state().focused; }

void Application::SetPaused(bool paused) {
    if (state().paused == paused) return;
    state().paused = paused;
    Notify(state().pause, paused);
    ForEachLiveComponent([&](Component& c) { c.OnApplicationPause(paused); });
}

void Application::SetFocused(bool focused) {
    if (state().focused == focused) return;
    state().focused = focused;
    Notify(state().focus, focused);
    ForEachLiveComponent([&](Component& c) { c.OnApplicationFocus(focused); });
}

int Application::AddPauseListener(std::function<void(bool)> listener) {
    int id = state().nextId++;
    state().pause[id] = std::move(listener);
    return id;
}

int Application::AddFocusListener(std::function<void(bool)> listener) {
    int id = state().nextId++;
    state().focus[id] = std::move(listener);
    return id;
}

int Application::AddQuittingListener(std::function<void()> listener) {
    int id = state().nextId++;
    state().quitting[id] = std::move(listener);
    return id;
}

void Application::RemoveListener(int id) {
    state().pause.erase(id);
    state().focus.erase(id);
    state().quitting.erase(id);
}

void Application::NotifyQuitting() {
    if (state().quitNotified) return;
    state().quitNotified = true;
    ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
    Notify(state().quitting);
}

void Application::Reset() {
    auto& s = state();
    s.quitRequested = s.paused = s.quitNotified = false;
    s.focused = true;
    // Listeners belong to subsystems that live for the process; they stay.
}

}  // namespace engine
