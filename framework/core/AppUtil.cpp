#include "framework/core/AppUtil.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Engine.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"

namespace Brightloom {

namespace {

struct State {
    bool initialised = false;
    // One pair of loops is enough: the handler that would start a second
    // pair finds them running (a second tick loop would raise CallUpdate
    // twice per frame).
    bool loopsRunning = false;
    // Loops from before an engine reset stop instead of raising into the
    // next run.
    int generation = 0;
};

State& state() {
    static State s;
    return s;
}

const bool resetRegistered = engine::StaticState::OnReset(engine::ResetStage::Services, [] {
    int generation = state().generation + 1;
    state() = State{};
    state().generation = generation;
    AppUtil::CallUpdate.Clear();
    AppUtil::CallEditorUpdate.Clear();
    AppUtil::CallSafeAreaChange.Clear();
    AppUtil::lastSafeArea = engine::Rect{};
});

bool IsPlaying() {
    return engine::Engine::IsBooted() && !engine::Application::IsQuitRequested();
}

// A subscriber's failure is logged and the loop keeps going, so one faulty
// observer does not silence the event for everyone else.
template <class F>
void RaiseGuarded(F&& raise) {
    try {
        raise();
    } catch (...) {
        engine::Log::Exception(std::current_exception());
    }
}

}  // namespace

void AppUtil::Register() {
    Initialise();
    LoomModules::AddHubHandlers("AppUtil");
}

void AppUtil::Initialise() {
    if (state().initialised) return;
    state().initialised = true;
    CallUpdate.Clear();
    CallEditorUpdate.Clear();
    CallSafeAreaChange.Clear();
    lastSafeArea = engine::Rect{};
    CreateSaveFolderAndStartLoops();
}

engine::Task<void> AppUtil::InitAfterAssembliesLoaded(std::any) {
    Initialise();
    CreateSaveFolderAndStartLoops();
    return ExtTask::WaitInstant();
}

void AppUtil::CreateSaveFolderAndStartLoops() {
    std::error_code ec;
    std::filesystem::create_directories(engine::Folders::PersistentDataPath() + "/LoomSave", ec);
    if (ec) engine::Log::Warning("AppUtil:CreateSaveFolder:" + ec.message());
    if (state().loopsRunning) return;
    state().loopsRunning = true;
    ExtTask::Skip(TickUpdate());
    ExtTask::Skip(CheckSafeArea());
}

engine::Task<void> AppUtil::TickUpdate() {
    const int mine = state().generation;
    while (IsPlaying() && state().generation == mine) {
        co_await ExtTask::WaitFrames(1, 1);
        if (state().generation != mine) co_return;
        RaiseGuarded([] { CallUpdate.Invoke(engine::Time::deltaTime); });
    }
}

engine::Task<void> AppUtil::CheckSafeArea() {
    const int mine = state().generation;
    for (;;) {
        // A plain delay: not ended by the global cancellation source.
        co_await ExtTask::Delay(1000);
        if (state().generation != mine) co_return;
        const engine::Rect area = engine::Screen::SafeArea();
        if (area != lastSafeArea) {
            lastSafeArea = area;
            RaiseGuarded([] { CallSafeAreaChange.Invoke(); });
        }
    }
}

}  // namespace Brightloom
