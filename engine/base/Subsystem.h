// A part of the engine that the frame loop drives: input and UI at the start
// of the frame, physics in the fixed steps, tweens after the routines,
// rendering at the end. Subsystems register once, from a static registrar in
// their own source file, and are called in order of their `order` value.
// Static state they keep between boots is cleared through StaticState.
#pragma once

namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual int Order() const { return 0; }
    virtual void OnBoot() {}
    virtual void OnFrameStart() {}     // after input is sampled: UI pointer events
    virtual void OnFixedStep() {}      // after FixedUpdate: physics step and triggers
    virtual void OnAfterRoutines() {}  // tweens
    virtual void OnRender() {}
    virtual void OnShutdown() {}
};

void RegisterSubsystem(Subsystem& subsystem);

}  // namespace engine
