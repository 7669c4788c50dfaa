// The framework's lifecycle hub. Modules attach their start-up work to the
// hub's stage lists (ordered handler lists) instead of relying on scene
// components; the hub runs each stage when the engine reaches the matching
// start-up point and forwards pause and focus changes to two more lists. The
// engine never waits for a stage: a stage runs inside the engine callback
// only for as long as its handlers complete at once, and continues on the
// main thread from the first order that has to wait. One persistent object,
// "Brightloom.App", carries the hub component, the only part of the hub that
// needs engine callbacks. SetPause freezes game time and silences audio while
// a full-screen advertisement is shown.
#pragma once

#include <any>

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "framework/core/ActionSortedMulti.h"
#include "framework/core/ActionSortedSingle.h"

namespace Brightloom {

class LoomApp : public engine::Behaviour {
    ARVELLE_TYPE(LoomApp, engine::Behaviour)
public:
    // Adds the framework's start-up routine and the five hub hooks to the
    // engine's start-up points; call before engine::Engine::Boot. Calling it
    // again in the same run adds nothing.
    static void AttachToEngine();

    // The engine's start-up hooks, in the order the engine calls them.
    static void AfterAssembliesLoaded();
    static void BeforeSplashScreen();
    static void BeforeSceneLoad();
    static void AfterSceneLoad();
    static void BeforeStart();

    static void SetPause(bool state);

    // The engine's platform code of the build target: Android.
    static int platformTarget() { return 11; }

    static inline ActionSortedSingle<std::any> InitAfterAssembliesLoaded{std::any{}};
    static inline ActionSortedSingle<std::any> InitBeforeSplashScreen{std::any{}};
    static inline ActionSortedSingle<std::any> InitBeforeSceneLoad{std::any{}};
    static inline ActionSortedSingle<std::any> InitAfterSceneLoad{std::any{}};
    static inline ActionSortedSingle<std::any> InitBeforeStart{std::any{}};
    static inline ActionSortedMulti<std::any> AppEvent{std::any{}};
    static inline engine::Ref<LoomApp> ins;
    static inline ActionSortedSingle<std::any> InitOnStart{std::any{}};
    static inline ActionSortedSingle<bool> OnApplication_Pause{false};
    static inline ActionSortedSingle<bool> OnApplication_Focus{true};
    static inline float oldTimeScale = 1;
    static inline float oldVolume = 1;

    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

protected:
    void Awake() override;
    void Start() override;

private:
    // A player who had muted the game before a pause stays muted after it.
    static inline bool pausing_ = false;
    static inline bool mutedBeforePause_ = false;
    static void InitInstance();
    static void ResetStatics();
    friend struct LoomAppReset;
};

}  // namespace Brightloom
