/*
 * Drives the program from start-up through frames to shutdown, around one shared State and a
 * separate list of subsystems. Boot sets up logging, folders, transport and backend, and only then
 * lets subsystems, hooks and the first scene run, since they may rely on all of it. Frame needs a
 * completed Boot because it uses the backend unchecked. Within a frame the clock moves first, and
 * the phases after it read the time it left. Exceptions from hooks and subsystem calls are logged,
 * and the remaining ones still run.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/async/MainThreadQueue.h"
#include "engine/async/Task.h"
#include "engine/async/TaskWaits.h"
#include "engine/base/Guid.h"
#include "engine/base/Log.h"
#include "engine/base/Profiler.h"
#include "engine/base/Random.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/base/Time.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/CurlHttpTransport.h"
#include "engine/platform/Folders.h"
#include "engine/platform/ScriptedHttpTransport.h"
#include "engine/platform/WallClock.h"
#include "engine/render/WindowBackend.h"
#include "engine/runtime/ApplicationEvents.h"

namespace engine {

namespace {

// Reports the same delta every frame, so game time in a headless run does not depend on how fast
// the machine is.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double frameTime) : frameTime_(frameTime) {}
    double NextFrameDelta() override { return frameTime_; }

private:
    double frameTime_;
};

struct State {
    bool booted = false;
    bool shutDown = false;
    EngineConfig config;
    std::unique_ptr<Backend> backend;
    std::multimap<StartupPoint, std::function<void()>> hooks;
    bool windowClosed = false;
};

// Built on first use, so static initialisers in other source files can add hooks before this
// file's own statics are ready.
State& state() {
    static State s;
    return s;
}

// The constant exists for its initialiser, which registers the reset during static initialisation.
// The reset drops hooks, config and backend together.
const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] {
    // Subsystems themselves stay registered: they live for the process.
    state() = State{};
});

std::vector<Subsystem*>& subsystems() {
    static std::vector<Subsystem*> list;
    return list;
}

// Runs a copy of the point's hooks in the order they were added. A hook may therefore add another
// for the same point without disturbing the loop, but the new one is not part of this round.
void RunHooks(StartupPoint point) {
    auto range = state().hooks.equal_range(point);
    std::vector<std::function<void()>> hooks;
    for (auto it = range.first; it != range.second; ++it) hooks.push_back(it->second);
    for (auto& h : hooks) {
        try {
            h();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

template <class F>
void ForSubsystems(F&& f) {
    // Walks the live list, so f must not register a subsystem: the insertion could invalidate the
    // iteration.
    for (Subsystem* s : subsystems()) {
        try {
            f(*s);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

}  // namespace

// Keeps only the address, so the subsystem must outlive its use here. The stable sort leaves
// subsystems of equal Order in registration order.
void RegisterSubsystem(Subsystem& subsystem) {
    auto& list = subsystems();
    list.push_back(&subsystem);
    std::stable_sort(list.begin(), list.end(),
                     [](Subsystem* a, Subsystem* b) { return a->Order() < b->Order(); });
}

void Engine::AddStartupHook(StartupPoint point, std::function<void()> hook) {
    state().hooks.emplace(point, std::move(hook));
}

void Engine::Boot(const EngineConfig& config) {
    auto& s = state();
    s.config = config;
    Log::SetConsole(config.consoleLog);
    if (!config.logFile.empty()) Log::SetFile(config.logFile);
    // Takes the calling thread as the main one, so Boot belongs on the thread that will run Frame.
    MainThreadQueue::SetMainThread(std::this_thread::get_id());
    if (!config.dataDir.empty()) Folders::SetPersistentDataPath(config.dataDir);
    if (!config.cacheDir.empty()) Folders::SetTemporaryCachePath(config.cacheDir);
    // Must come before the next two calls, which derive their folders from AssetsPath.
    if (!config.assetsDir.empty()) Folders::SetAssetsPath(config.assetsDir);
    Resources::SetRoot(Folders::AssetsPath() + "/Resources");
    SceneManager::SetScenesFolder(Folders::AssetsPath() + "/scenes");
    // Headless runs stay off the network unless told otherwise.
    if (config.http)
        HttpTransport::Use(config.http);
    else if (config.headless)
        HttpTransport::Use(std::make_shared<ScriptedHttpTransport>());
    else
        HttpTransport::Use(std::make_shared<CurlHttpTransport>());
    Folders::RequireUsable();
    if (config.seeded) Random::InitState(config.seed);
    // Ids of a seeded run repeat too, from a stream apart from the game's.
    if (config.seeded) Guid::Seed(config.seed ^ 0x9e3779b97f4a7c15ull);
    WallClock::Boot(config.headless, config.wallClockStart);
    Screen::SetSize(config.screenWidth, config.screenHeight);
    Application::SetHeadless(config.headless);
    Application::SetComponentDelivery(&ApplicationEvents::Deliver);
    if (!config.headless) {
        s.backend = std::make_unique<WindowBackend>(config);
    } else {
        s.backend = std::make_unique<HeadlessBackend>(config.frameTime);
    }
    // Set before OnBoot and the hooks, so IsBooted is already true inside them. Clearing shutDown
    // lets a later Shutdown do its work again.
    s.booted = true;
    s.shutDown = false;
    ForSubsystems([](Subsystem& sub) { sub.OnBoot(); });

    RunHooks(StartupPoint::SubsystemRegistration);
    RunHooks(StartupPoint::AfterAssembliesLoaded);
    RunHooks(StartupPoint::BeforeSplashScreen);
    RunHooks(StartupPoint::BeforeSceneLoad);
    // The configured scene wins over the first in the build list; with neither, start-up goes on
    // without loading one here.
    if (!config.firstScene.empty()) {
        SceneManager::LoadSceneNow(config.firstScene);
    } else if (SceneManager::SceneCountInBuildSettings() > 0) {
        SceneManager::LoadSceneNow(SceneManager::BuildList().front());
    }
    RunHooks(StartupPoint::AfterSceneLoad);
    RunHooks(StartupPoint::DefaultStart);
}

void Engine::Frame() {
    auto& s = state();
    // The frame number the profiler files this frame under.
    Profiler::BeginFrame(Time::frameCount + 1);
    {
        // 1. Time, input, UI events.
        ProfileScope phase("input");
        double delta = s.backend->NextFrameDelta();
        // A closed window only requests the quit; the rest of this frame still runs.
        if (!s.backend->PollEvents()) {
            s.windowClosed = true;
            Application::Quit();
        }
        // Limits how far the game moves after a stall. With a cap of 0.1, a 2 s delta adds 2 to
        // realtimeSinceStartup but only 0.1 to unscaledTime.
        float capped =
            static_cast<float>(std::min(delta, static_cast<double>(Time::maximumDeltaTime)));
        Time::frameCount++;
        Time::realtimeSinceStartup += delta;
        Time::unscaledDeltaTime = capped;
        Time::unscaledTime += capped;
        Time::deltaTime = capped * Time::timeScale;
        Time::time += Time::deltaTime;
        Input::Sample();
        ForSubsystems([](Subsystem& sub) { sub.OnFrameStart(); });
    }

    // 2. Start pass.
    {
        ProfileScope phase("start pass");
        Lifecycle::StartPass();
    }

    // 3. Fixed steps; never more than the capped frame allows. The physics
    // subsystem times its own step and trigger delivery.
    {
        ProfileScope phase("fixed steps");
        // Truncates: a cap of 0.33 with steps of 0.02 allows 16.
        const int maxSteps = static_cast<int>(Time::maximumDeltaTime / Time::fixedDeltaTime);
        int steps = 0;
        const float frameDelta = Time::deltaTime;
        // Catches up in whole steps and leaves the remainder for later frames. With steps of 0.02,
        // fixedTime 0.04 and time 0.09, it runs to 0.06 and 0.08, then stops. The tiny tolerance
        // keeps rounding from delaying a step that is just due.
        while (Time::fixedTime + Time::fixedDeltaTime <= Time::time + 1e-9 && steps < maxSteps) {
            Time::fixedTime += Time::fixedDeltaTime;
            Time::inFixedStep = true;
            // Code that reads deltaTime inside a step sees the step length; the frame's own value
            // is put back after the loop, before Update.
            Time::deltaTime = Time::fixedDeltaTime;
            {
                ProfileScope step("fixed update");
                Lifecycle::RunHook(Lifecycle::kFixedUpdate);
            }
            ForSubsystems([](Subsystem& sub) { sub.OnFixedStep(); });
            Time::inFixedStep = false;
            ++steps;
        }
        Time::deltaTime = frameDelta;
        // With the step budget used up, drops the backlog instead of carrying it into the next
        // frame. At time 1.00 and fixedTime 0.50, steps of 0.02 move fixedTime to 0.98. The max
        // keeps it from going backwards.
        if (steps == maxSteps)
            Time::fixedTime = std::max(Time::fixedTime, Time::time - Time::fixedDeltaTime);
    }

    // 4. Update, routines, tweens, task pump, LateUpdate, start pass.
    {
        ProfileScope phase("update");
        Lifecycle::RunHook(Lifecycle::kUpdate);
    }
    {
        ProfileScope phase("routines");
        RoutineScheduler::Tick();
        TaskWaits::Tick();
    }
    {
        // Tweens, then the other subsystems that follow them (animators,
        // audio, canvases).
        ProfileScope phase("tweens");
        ForSubsystems([](Subsystem& sub) { sub.OnAfterRoutines(); });
    }
    {
        ProfileScope phase("queue drain");
        MainThreadQueue::Drain();
    }
    {
        ProfileScope phase("late update");
        Lifecycle::RunHook(Lifecycle::kLateUpdate);
        Lifecycle::StartPass();
    }

    // 5. Render.
    if (!s.backend->IsHeadless()) {
        ProfileScope phase("render");
        ForSubsystems([](Subsystem& sub) { sub.OnRender(); });
        s.backend->Present();
    }

    // 6. End of frame.
    {
        ProfileScope phase("end of frame");
        Lifecycle::FlushDestroys();
        SceneManager::ProcessPendingLoad();
    }
    Profiler::EndFrame();
}

bool Engine::IsBooted() {
    return state().booted;
}
bool Engine::ShouldQuit() {
    return Application::IsQuitRequested();
}
const EngineConfig& Engine::Config() {
    return state().config;
}
// Valid only after Boot, which creates the backend.
Backend& Engine::GetBackend() {
    return *state().backend;
}

void Engine::Shutdown() {
    auto& s = state();
    if (!s.booted || s.shutDown) return;
    // Set before anything is notified, so a nested or second call returns at once.
    s.shutDown = true;
    // Goes out while the subsystems are still up, so quit handlers can use them.
    Application::NotifyQuitting();
    ForSubsystems([](Subsystem& sub) { sub.OnShutdown(); });
    // Nothing resumes after shutdown: every routine and task frame is
    // destroyed now, not left to the process's exit.
    RoutineScheduler::Reset();
    detail::TaskFrame::DestroyAll();
    // Comes last so that messages logged during the teardown are written too.
    Log::Flush();
}

void Engine::Reset() {
    StaticState::ResetAll();
}

}  // namespace engine
