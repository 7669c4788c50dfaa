// Plays an AnimatorController on its object. Game code drives it through
// parameters (bool, float, trigger); each frame, after Update, the routines
// and the tweens, the animator advances its current state's clip by the
// scaled frame time times the playback speed, raises the clip's events that
// the time passed over, then takes at most one transition whose conditions
// hold. A trigger stays set until a transition that tests it fires (or
// ResetTrigger).
//
// Events call the handlers that components registered under the event's name,
// usually components of the same object:
//     animator->AddEventHandler("Fire", *this, &BowAnim::Fire);
// A handler whose component has been destroyed is skipped and dropped.
//
// A state entered in a frame starts at clip time 0 and advances from the next
// frame on, so an event at time t of a clip played at speed s fires t / s
// seconds after the frame in which the transition was taken. Every event fires
// once per pass through the clip, also when one frame passes several events or
// the loop point. Negative speeds count as 0.
//
// Curves of the current state's clip move transforms below the animator's
// object: after each advance every curve writes its value at the clip time.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class Animator : public Behaviour {
    ARVELLE_TYPE(Animator, Behaviour)
public:
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Whether a trigger is set and not yet consumed.
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Switches the controller. The same controller again changes nothing;
    // another one starts at its default state and keeps the values of
    // parameters that it declares with the same name and type.
    void SetController(AnimatorController* next);
    AnimatorController* GetController() const { return controller.Get(); }

    // Jumps to a state at clip time 0 without a transition.
    void Play(const std::string& stateName);
    // Empty when there is no controller.
    std::string CurrentStateName() const;
    bool IsInState(const std::string& stateName) const;
    // Seconds into the current state's clip (wrapped for looping clips).
    float CurrentClipTime() const;
    // Passes through the current state's clip so far (1.5 = halfway through
    // the second pass).
    float CurrentNormalizedTime() const;

    using EventHandler = std::function<void()>;
    void AddEventHandler(const std::string& eventName, Component& owner, EventHandler handler);
    template <class C>
    void AddEventHandler(const std::string& eventName, C& owner, void (C::*method)()) {
        C* target = &owner;
        AddEventHandler(eventName, owner, [target, method] { (target->*method)(); });
    }
    // Removes every handler that `owner` registered (under any name when
    // `eventName` is empty).
    void RemoveEventHandlers(Component& owner, const std::string& eventName = "");

    // Advances playback by `deltaTime` seconds of scaled time; the engine
    // calls it once per frame for every active and enabled animator.
    void Advance(float deltaTime);

    // Every animator that is active and enabled, in enable order.
    static std::vector<Ref<Animator>> LiveAnimators();

    Ref<AnimatorController> controller;
    // Multiplies the speed of every state.
    float speed = 1;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        AnimatorParameterType type = AnimatorParameterType::Float;
        float number = 0;
        bool flag = false;  // bools and triggers
    };
    struct Handler {
        std::string eventName;
        Ref<Component> owner;
        EventHandler call;
    };

    // Binds to `controller` if it changed since the last call; false when
    // there is none.
    bool Bind();
    Value* Find(const std::string& name, AnimatorParameterType type, const char* operation);
    const Value* Find(const std::string& name, AnimatorParameterType type,
                      const char* operation) const;
    void Enter(int state);
    float StateSpeed() const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool TryTransition();
    void Raise(const std::string& eventName);
    // Writes the current state's curves at its clip time to their targets.
    void ApplyCurves();

    const AnimatorController* bound_ = nullptr;
    std::vector<Value> values_;
    int state_ = -1;
    // Seconds of clip time played in the current state, not wrapped.
    double stateTime_ = 0;
    // True until the entered state has advanced once: its first advance
    // includes clip time 0, later ones start just after the previous time.
    bool fresh_ = true;
    std::vector<Handler> handlers_;
    // The current state's curve targets, found once per state entered.
    std::vector<Ref<Transform>> curveTargets_;
    const AnimatorController* curveController_ = nullptr;
    int curveState_ = -1;
    std::set<std::string> warned_;
};

}  // namespace engine
