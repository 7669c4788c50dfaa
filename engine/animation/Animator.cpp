/*
 * Runs controller state machines on scene objects. Once a frame the subsystem copies the shared
 * live list, which enabling and disabling keep up to date, and advances each animator in it. An
 * advance moves the clip time, writes the curves, raises the events passed over and then looks for
 * a transition, in that order. Parameter values and the state index mean something only for the
 * bound controller, so the public calls that use them rebind first, and a changed controller field
 * takes effect at the next such call.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

// Only the two authored settings are described; parameter values, the current state and its clip
// time are not.
void Animator::Describe(Fields<Animator>& f) {
    ARVELLE_FIELDS(f, controller, speed);
}

namespace {

// A frame that would run a clip through more passes than this is treated as
// running this many: it keeps a tiny clip at a huge speed from stalling the
// frame while still raising each event once per pass it plays.
constexpr int kMaxPassesPerAdvance = 64;

// A function-local static exists from its first use, so the list does not depend on the order in
// which source files initialize their globals.
std::vector<Ref<Animator>>& live() {
    static std::vector<Ref<Animator>> list;
    return list;
}

// Drops the destroyed animators from the live list.
void PruneLive() {
    auto& list = live();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Animator>& r) { return !r; }),
               list.end());
}

// The names the controller asset spells the types with.
const std::string& TypeName(AnimatorParameterType type) {
    // The enum value serves as the index into its names, so the names must stand in the order of
    // the values.
    return EnumNames<AnimatorParameterType>::Get().at(static_cast<size_t>(type));
}

// Advances every live animator after the routines and tweens of the frame,
// so parameters set in Update act in the same frame.
class AnimatorSystem final : public Subsystem {
public:
    int Order() const override { return 10; }
    void OnAfterRoutines() override {
        // Read once, so every animator in the pass advances by the same time even if an event
        // handler changes the clock.
        const float dt = Time::deltaTime;
        // The animators live as the pass starts; one enabled by an event
        // handler waits for the next frame. The copy goes into storage kept
        // from frame to frame, so a frame allocates nothing.
        PruneLive();
        // Handlers can enable or disable animators, which adds to or erases from the live list;
        // walking that list directly would break the iteration.
        pass_.assign(live().begin(), live().end());
        for (const Ref<Animator>& ref : pass_) {
            Animator* a = ref.Get();
            // An earlier handler in this pass may have destroyed or disabled this animator, which
            // is still in the copy.
            if (a && a->IsActiveAndEnabled()) a->Advance(dt);
        }
    }

private:
    std::vector<Ref<Animator>> pass_;
};

AnimatorSystem animatorSystem;
// The comma expression makes the registration run as part of initializing this constant; its value
// is not what matters.
const bool registered = (RegisterSubsystem(animatorSystem), true);
const bool kResetRegistered = StaticState::OnReset(ResetStage::Services, [] { live().clear(); });

}  // namespace

// Returns a copy, so the caller may enable or disable animators while walking it.
std::vector<Ref<Animator>> Animator::LiveAnimators() {
    PruneLive();
    return live();
}

// Binding here makes the default values and state ready early; later calls would otherwise do it
// on demand.
void Animator::Awake() {
    Bind();
}

void Animator::OnEnable() {
    live().push_back(Ref<Animator>(this));
}

// Only the list entry goes. State, clip time and parameters stay, so enabling again resumes where
// playback stopped.
void Animator::OnDisable() {
    auto& list = live();
    list.erase(std::remove(list.begin(), list.end(), Ref<Animator>(this)), list.end());
}

// Costs one pointer comparison while the controller is unchanged, which is why the other methods
// can call it freely. On a change it rebuilds the values in the new controller's parameter order
// and enters the default state; with no controller it leaves no values and state -1.
bool Animator::Bind() {
    const AnimatorController* next = controller.Get();
    if (next == bound_) return next != nullptr;
    std::vector<Value> old = std::move(values_);
    const AnimatorController* previous = bound_;
    bound_ = next;
    values_.clear();
    state_ = -1;
    if (!next) return false;
    values_.reserve(next->parameters.size());
    for (const AnimatorParameter& p : next->parameters) {
        Value v;
        v.type = p.type;
        v.number = p.defaultFloat;
        // The default flag counts for bools only, so a trigger starts unset whatever the asset
        // says.
        v.flag = p.type == AnimatorParameterType::Bool && p.defaultBool;
        // Values carry over by name and type from the previous controller.
        if (previous) {
            // The old values stand in the previous controller's parameter order, so its index
            // finds them. A trigger still pending carries over too.
            int i = previous->FindParameter(p.name);
            if (i >= 0 && static_cast<size_t>(i) < old.size() &&
                old[static_cast<size_t>(i)].type == p.type)
                v = old[static_cast<size_t>(i)];
        }
        values_.push_back(v);
    }
    Enter(next->DefaultStateIndex());
    return true;
}

void Animator::SetController(AnimatorController* next) {
    controller = Ref<AnimatorController>(next);
    Bind();
}

// Casts const away because a lookup may have to rebind first. The pointer leads into values_ and
// is good only until the next rebind.
const Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType type,
                                      const char* operation) const {
    return const_cast<Animator*>(this)->Find(name, type, operation);
}

// Gives null for a missing controller, an unknown name or a wrong type; setters then do nothing
// and getters return false or 0.
Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType type,
                                const char* operation) {
    // Game code sets parameters every frame; one warning per mistake is enough.
    auto warn = [&](const std::string& text) {
        // insert reports true only for a text not seen before. The text holds the operation, so
        // SetBool and GetBool on the same missing name warn once each.
        if (warned_.insert(text).second) Log::Warning(text);
    };
    if (!Bind()) {
        warn(std::string("Animator:") + operation + ":no controller on " + GetName());
        return nullptr;
    }
    int i = bound_->FindParameter(name);
    if (i < 0) {
        warn(std::string("Animator:") + operation + ":parameter \"" + name +
             "\" does not exist on " + GetName());
        return nullptr;
    }
    // values_ runs parallel to the controller's parameters, so one index serves both.
    Value& v = values_[static_cast<size_t>(i)];
    if (v.type != type) {
        warn(std::string("Animator:") + operation + ":parameter \"" + name + "\" is a " +
             TypeName(v.type) + ", not a " + TypeName(type));
        return nullptr;
    }
    return &v;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = Find(name, AnimatorParameterType::Bool, "SetBool")) v->flag = value;
}

bool Animator::GetBool(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Bool, "GetBool");
    return v && v->flag;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (Value* v = Find(name, AnimatorParameterType::Float, "SetFloat")) v->number = value;
}

float Animator::GetFloat(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Float, "GetFloat");
    return v ? v->number : 0.0f;
}

// A trigger is a flag, not a counter: setting it twice before a transition consumes it fires one
// transition.
void Animator::SetTrigger(const std::string& name) {
    if (Value* v = Find(name, AnimatorParameterType::Trigger, "SetTrigger")) v->flag = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = Find(name, AnimatorParameterType::Trigger, "ResetTrigger")) v->flag = false;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const Value* v = Find(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return v && v->flag;
}

// A quiet probe: it matches a parameter of any type and logs no warning.
bool Animator::HasParameter(const std::string& name) const {
    return const_cast<Animator*>(this)->Bind() && bound_->FindParameter(name) >= 0;
}

void Animator::Play(const std::string& stateName) {
    if (!Bind()) {
        Log::Warning("Animator:Play:no controller on " + GetName());
        return;
    }
    int s = bound_->FindState(stateName);
    if (s < 0) {
        Log::Warning("Animator:Play:state \"" + stateName + "\" does not exist on " + GetName());
        return;
    }
    // Playing the current state restarts it. From an event handler this also ends the running
    // advance, which drops its remaining events and takes no transition.
    Enter(s);
}

std::string Animator::CurrentStateName() const {
    if (!const_cast<Animator*>(this)->Bind() || state_ < 0) return "";
    return bound_->states[static_cast<size_t>(state_)].name;
}

bool Animator::IsInState(const std::string& stateName) const {
    return CurrentStateName() == stateName;
}

float Animator::CurrentClipTime() const {
    if (!const_cast<Animator*>(this)->Bind() || state_ < 0) return 0;
    const AnimationClip& clip = bound_->states[static_cast<size_t>(state_)].clip;
    // With 2.5 seconds played of a 1 second clip, a looping clip gives 0.5 and a non-looping one
    // holds at 1.
    if (clip.loop)
        return static_cast<float>(std::fmod(stateTime_, static_cast<double>(clip.length)));
    return static_cast<float>(std::min(stateTime_, static_cast<double>(clip.length)));
}

float Animator::CurrentNormalizedTime() const {
    if (!const_cast<Animator*>(this)->Bind() || state_ < 0) return 0;
    // stateTime_ is not clamped, so a clip that does not loop also counts on past 1.
    return static_cast<float>(stateTime_ / bound_->states[static_cast<size_t>(state_)].clip.length);
}

// Handlers run in the order they were added, and duplicates are kept: registering the same one
// twice calls it twice.
void Animator::AddEventHandler(const std::string& eventName, Component& owner,
                               EventHandler handler) {
    handlers_.push_back(Handler{eventName, Ref<Component>(owner), std::move(handler)});
}

void Animator::RemoveEventHandlers(Component& owner, const std::string& eventName) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const Handler& h) {
                                       return h.owner.Raw() == &owner &&
                                              (eventName.empty() || h.eventName == eventName);
                                   }),
                    handlers_.end());
}

// Touches neither triggers nor transforms; the new state's curves are first written by the next
// advance.
void Animator::Enter(int state) {
    state_ = state;
    stateTime_ = 0;
    fresh_ = true;
}

// The factors multiply: a state speed of 2, an animator speed of 0.5 and a speed parameter of 3
// give 3. Needs a bound controller and a valid state.
float Animator::StateSpeed() const {
    const AnimatorState& s = bound_->states[static_cast<size_t>(state_)];
    float result = s.speed * speed;
    if (!s.speedParameter.empty()) {
        int p = bound_->FindParameter(s.speedParameter);
        if (p >= 0) result *= values_[static_cast<size_t>(p)].number;
    }
    // A negative, infinite or NaN product becomes 0, which holds the clip in place.
    return std::isfinite(result) && result > 0 ? result : 0.0f;
}

// The new time and pose are in place before any event goes out, so handlers see the object as it
// stands at the end of the step.
void Animator::Advance(float deltaTime) {
    if (!Bind() || state_ < 0) return;
    const AnimatorController* ctrl = bound_;
    const AnimationClip& clip = ctrl->states[static_cast<size_t>(state_)].clip;
    const double step = deltaTime > 0 ? static_cast<double>(deltaTime) * StateSpeed() : 0.0;
    const double from = stateTime_;
    const double to = from + step;
    const bool includeStart = fresh_;
    // Cleared before the handlers run, so finding it set afterwards means that one of them entered
    // a state.
    fresh_ = false;
    stateTime_ = to;
    ApplyCurves();

    // Events whose time in the played span lies in (from, to]; the first
    // advance of a state also includes its start.
    std::vector<std::string> due;
    // Events are gathered before any is raised. Within a pass they keep the clip's list order,
    // which need not be time order.
    auto collect = [&](double passStart) {
        for (const AnimationEvent& ev : clip.events) {
            const double at = passStart + ev.time;
            if ((at > from || (includeStart && at == from)) && at <= to) due.push_back(ev.name);
        }
    };
    // At zero speed nothing is due, except that a freshly entered state still raises its events at
    // time 0.
    if (step > 0 || includeStart) {
        if (!clip.loop) {
            collect(0);
        } else {
            // For a 1 second clip going from 0.9 to 1.6, passes 0 and 1 are searched: an event at
            // 0.5 is too early in pass 0 and falls due at 1.5 in pass 1, while one at 0 falls due
            // at 1.0.
            const double length = clip.length;
            const double firstPass = std::floor(from / length);
            const double lastPass = std::floor(to / length);
            int passes = 0;
            // The cap limits the events only; stateTime_ has already moved the whole step.
            for (double p = firstPass; p <= lastPass && passes < kMaxPassesPerAdvance;
                 p += 1, ++passes)
                collect(p * length);
        }
    }

    Ref<Animator> self(this);
    for (const std::string& name : due) {
        Raise(name);
        // A handler may have switched the controller or state; the rest of
        // this advance belongs to the old one.
        if (!self || bound_ != ctrl || fresh_) return;
    }
    // Runs after the events, so parameters their handlers set can trigger a transition in this
    // same frame.
    TryTransition();
}

void Animator::ApplyCurves() {
    const AnimatorState& state = bound_->states[static_cast<size_t>(state_)];
    const AnimationClip& clip = state.clip;
    if (clip.curves.empty()) return;
    // The targets are looked up by path only when the controller or state differs from the cached
    // pair; re-entering the same state reuses them. An empty path means the animator's own
    // transform.
    if (curveController_ != bound_ || curveState_ != state_) {
        curveController_ = bound_;
        curveState_ = state_;
        curveTargets_.clear();
        for (const AnimationCurve& curve : clip.curves)
            curveTargets_.emplace_back(curve.path.empty() ? &GetTransform()
                                                          : GetTransform().Find(curve.path));
    }
    const double length = clip.length;
    const float at = static_cast<float>(clip.loop ? std::fmod(stateTime_, length)
                                                  : std::min(stateTime_, length));
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        Transform* target = curveTargets_[i].Get();
        // The path matched nothing or the target has since been destroyed; the other curves still
        // apply.
        if (!target) continue;
        const AnimationCurve& curve = clip.curves[i];
        const Vector3 v = curve.Sample(at);
        switch (curve.property) {
            case CurveProperty::Position:
                target->SetLocalPosition(v);
                break;
            // Angles are interpolated as plain numbers, not along the shorter turn: keys of 350
            // and 10 give 180 halfway.
            case CurveProperty::Rotation:
                target->SetLocalEulerAngles(v);
                break;
            case CurveProperty::Scale:
                target->SetLocalScale(v);
                break;
        }
    }
}

// All conditions must hold. An empty list holds, which is how a transition with only an exit time
// passes.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        // The index is used unchecked; it relies on Validate having rejected unknown parameter
        // names.
        const Value& v = values_[static_cast<size_t>(bound_->FindParameter(c.parameter))];
        switch (c.mode) {
            case AnimatorConditionMode::Trigger:
            case AnimatorConditionMode::If:
                if (!v.flag) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (v.flag) return false;
                break;
            case AnimatorConditionMode::Greater:
                // The comparison is strict, and the negated form makes a NaN value fail here and
                // in Less.
                if (!(v.number > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(v.number < c.threshold)) return false;
                break;
        }
    }
    return true;
}

// The order of the asset's list is the priority: the first transition that passes is taken, with
// those from "Any" tried before those of the current state.
bool Animator::TryTransition() {
    const auto& current = bound_->states[static_cast<size_t>(state_)];
    const double normalized = stateTime_ / current.clip.length;
    auto consider = [&](const AnimatorTransition& t, bool fromAny) {
        const int target = bound_->FindState(t.to);
        bool usesTrigger = false;
        for (const AnimatorCondition& c : t.conditions)
            usesTrigger |= c.mode == AnimatorConditionMode::Trigger;
        // From "Any", re-entering the playing state needs a trigger: a bool
        // condition would restart the state every frame it holds.
        if (fromAny && target == state_ && !usesTrigger) return false;
        // A negative exit time means none. The time counts whole passes, so an exit time of 0.9
        // stays satisfied at 1.2, early in a loop's second pass.
        if (t.exitTime >= 0 && normalized < t.exitTime) return false;
        if (!ConditionsHold(t)) return false;
        // Triggers are consumed only once every condition holds, so a transition that fails leaves
        // them pending for another.
        for (const AnimatorCondition& c : t.conditions)
            if (c.mode == AnimatorConditionMode::Trigger)
                values_[static_cast<size_t>(bound_->FindParameter(c.parameter))].flag = false;
        Enter(target);
        return true;
    };
    for (const AnimatorTransition& t : bound_->transitions)
        if (t.from == AnimatorController::kAnyState && consider(t, true)) return true;
    for (const AnimatorTransition& t : bound_->transitions)
        if (t.from == current.name && consider(t, false)) return true;
    return false;
}

void Animator::Raise(const std::string& eventName) {
    // Works on copies, since a handler may add or remove handlers while they run. One removed
    // during this call still runs if its owner lives.
    std::vector<Handler> matching;
    for (const Handler& h : handlers_)
        if (h.eventName == eventName) matching.push_back(h);
    for (const Handler& h : matching)
        if (h.owner) h.call();
    // Drops entries of destroyed owners under every event name, not only this one.
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [](const Handler& h) { return !h.owner; }),
                    handlers_.end());
}

}  // namespace engine
