#include "framework/core/LoomApp.h"

#include "engine/audio/AudioListener.h"
#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "framework/core/ExtTask.h"
#include "framework/core/LoomModules.h"
#include "framework/core/SROptionsLoom.h"
#include "framework/core/SROptionsLoomCore.h"

namespace Brightloom {

void LoomApp::Describe(engine::Fields<LoomApp>&) {}

struct LoomAppReset {
    static void Run() { LoomApp::ResetStatics(); }
};
static const bool kLoomAppResetRegistered =
    engine::StaticState::OnReset(engine::ResetStage::Services, &LoomAppReset::Run);

namespace {
// The engine forgets its start-up hooks when it is reset, so attaching is
// allowed again after a reset; twice within one run would run every stage
// twice.
bool attached = false;
}  // namespace

void LoomApp::ResetStatics() {
    attached = false;
    InitAfterAssembliesLoaded = ActionSortedSingle<std::any>(std::any{});
    InitBeforeSplashScreen = ActionSortedSingle<std::any>(std::any{});
    InitBeforeSceneLoad = ActionSortedSingle<std::any>(std::any{});
    InitAfterSceneLoad = ActionSortedSingle<std::any>(std::any{});
    InitBeforeStart = ActionSortedSingle<std::any>(std::any{});
    AppEvent = ActionSortedMulti<std::any>(std::any{});
    ins = nullptr;
    InitOnStart = ActionSortedSingle<std::any>(std::any{});
    OnApplication_Pause = ActionSortedSingle<bool>(false);
    OnApplication_Focus = ActionSortedSingle<bool>(true);
    oldTimeScale = 1;
    oldVolume = 1;
    pausing_ = false;
    mutedBeforePause_ = false;
}

void LoomApp::AttachToEngine() {
    using engine::Engine;
    using engine::StartupPoint;
    if (attached) return;
    attached = true;
    Engine::AddStartupHook(StartupPoint::SubsystemRegistration, &LoomModules::RegisterAll);
    Engine::AddStartupHook(StartupPoint::AfterAssembliesLoaded, &LoomApp::AfterAssembliesLoaded);
    Engine::AddStartupHook(StartupPoint::BeforeSplashScreen, &LoomApp::BeforeSplashScreen);
    Engine::AddStartupHook(StartupPoint::BeforeSceneLoad, &LoomApp::BeforeSceneLoad);
    Engine::AddStartupHook(StartupPoint::AfterSceneLoad, &LoomApp::AfterSceneLoad);
    // The debug console's containers, added directly at the same point.
    Engine::AddStartupHook(StartupPoint::AfterSceneLoad, &SROptionsLoomCore::Init);
    Engine::AddStartupHook(StartupPoint::AfterSceneLoad, &SROptionsLoom::Init);
    Engine::AddStartupHook(StartupPoint::DefaultStart, &LoomApp::BeforeStart);
}

void LoomApp::AfterAssembliesLoaded() {
    ExtTask::Skip(InitAfterAssembliesLoaded.Invoke(std::any{}, "Client", false));
}

void LoomApp::BeforeSplashScreen() {
    ExtTask::Skip(InitBeforeSplashScreen.Invoke(std::any{}, "Client", false));
}

void LoomApp::BeforeSceneLoad() {
    ExtTask::Skip(InitBeforeSceneLoad.Invoke(std::any{}, "Client", false));
    InitInstance();
}

void LoomApp::AfterSceneLoad() {
    ExtTask::Skip(InitAfterSceneLoad.Invoke(std::any{}, "Client", false));
}

void LoomApp::BeforeStart() {
    ExtTask::Skip(InitBeforeStart.Invoke(std::any{}, "Client", false));
}

void LoomApp::InitInstance() {
    if (ins) return;
    // Created inactive so that the component's wake-up check runs only once
    // `ins` names it.
    engine::SceneObject& app = engine::SceneObject::Create("Brightloom.App");
    app.SetActive(false);
    engine::SceneObject::DontDestroyOnLoad(app);
    ins = &app.AddComponent<LoomApp>();
    app.SetActive(true);
    oldTimeScale = 1;
    oldVolume = 1;
}

void LoomApp::Awake() {
    if (ins.Get() == this) return;
    // A second hub (one placed in a scene by hand) removes its object. The
    // object is taken out of play now and freed at the end of the frame, so
    // this component never starts and never hears pause or focus.
    SetEnabled(false);
    Owner().SetActive(false);
    engine::Destroy(Owner());
}

void LoomApp::Start() {
    ExtTask::Skip(InitOnStart.Invoke(std::any{}, "Client", false));
}

void LoomApp::OnApplicationPause(bool paused) {
    ExtTask::Skip(OnApplication_Pause.Invoke(paused, "Client", false));
}

void LoomApp::OnApplicationFocus(bool focused) {
    ExtTask::Skip(OnApplication_Focus.Invoke(focused, "Client", false));
}

void LoomApp::SetPause(bool state) {
    float& timeScale = engine::Time::timeScale;
    float& volume = engine::AudioListener::volume;
    if (state) {
        if (!pausing_) mutedBeforePause_ = volume == 0;
        pausing_ = true;
        // A second pause finds both at 0 and keeps the remembered values.
        if (timeScale != 0) oldTimeScale = timeScale;
        if (volume != 0) oldVolume = volume;
        timeScale = 0;
        volume = 0;
    } else {
        if (oldTimeScale != 0) timeScale = oldTimeScale;
        if (oldVolume != 0 && !mutedBeforePause_) volume = oldVolume;
        pausing_ = false;
        mutedBeforePause_ = false;
        oldTimeScale = 0;
        oldVolume = 0;
    }
}

}  // namespace Brightloom
