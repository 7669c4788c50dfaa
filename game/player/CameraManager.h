// Chooses the live camera rig from the run phase: the start rig until the run
// begins, then the run rig (through the speed zones and the simulation), the
// finish-run rig and the finish rig. The camera brain blends between them by
// its own settings.
#pragma once

#include "engine/camera/CameraRig.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "game/core/GameState.h"

namespace Arvelle::core {

class CameraManager : public engine::Behaviour {
    ARVELLE_TYPE(CameraManager, engine::Behaviour)

public:
    static void SetPriority(engine::CameraRig* rig, int priority);

    // Authored.
    engine::Ref<engine::CameraRig> _start;
    engine::Ref<engine::CameraRig> _run;
    engine::Ref<engine::CameraRig> _finihrun;
    engine::Ref<engine::CameraRig> _finih;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void GetState(GameState state);
    // Every rig back to the idle priority, then `live` above them.
    void MakeLive(engine::CameraRig* live);
};

}  // namespace Arvelle::core
