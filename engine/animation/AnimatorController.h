// The authored state machine an Animator plays: its parameters, its states
// (each with one clip: length, looping and timed events), and the transitions
// between states with their conditions. Loaded from a JSON resource:
//
//   { "type": "AnimatorController",
//     "parameters": [ { "name": "Fire", "type": "trigger" },
//                     { "name": "Speed", "type": "float", "defaultFloat": 1 } ],
//     "states": [ { "name": "Idle", "clip": { "length": 1, "loop": true } },
//                 { "name": "Fire", "speedParameter": "Speed",
//                   "clip": { "length": 1, "events": [ { "time": 0.5, "name": "Fire" } ] } } ],
//     "transitions": [ { "from": "Any", "to": "Fire",
//                        "conditions": [ { "parameter": "Fire", "mode": "trigger" } ] },
//                      { "from": "Fire", "to": "Idle", "exitTime": 1 } ],
//     "defaultState": "Idle" }
//
// A clip may also move transforms below the animator's object, one curve per
// property: { "path": "Body", "property": "rotation",
//             "keys": [ { "time": 0, "value": [0, 0, -8] }, { "time": 0.5, "value": [0, 0, 8] } ] }
//
// The controller checks its own data when it is loaded: every name a state,
// transition or condition uses must exist and conditions must match the type
// of their parameter. One controller is shared by every animator using it;
// the runtime values live in the Animator.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Asset.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class AnimatorParameterType { Float, Bool, Trigger };
enum class AnimatorConditionMode { Trigger, If, IfNot, Greater, Less };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
    ARVELLE_STRUCT(AnimatorParameter);
};

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string name;
    ARVELLE_STRUCT(AnimationEvent);
};

// What a curve moves: the local position, the local rotation (Euler
// degrees) or the local scale of its target.
enum class CurveProperty { Position, Rotation, Scale };

struct CurveKey {
    float time = 0;  // seconds into the clip
    Vector3 value{0, 0, 0};
    ARVELLE_STRUCT(CurveKey);
};

// One property of one transform over the clip, interpolated linearly between
// keys and held before the first and after the last.
struct AnimationCurve {
    // Path of the target below the animator's object ("Body/Head"); empty for
    // the object itself. A path that names nothing moves nothing.
    std::string path;
    CurveProperty property = CurveProperty::Position;
    std::vector<CurveKey> keys;  // in time order
    ARVELLE_STRUCT(AnimationCurve);

    Vector3 Sample(float time) const;
};

struct AnimationClip {
    float length = 1;  // seconds at speed 1
    bool loop = false;
    std::vector<AnimationEvent> events;
    std::vector<AnimationCurve> curves;
    ARVELLE_STRUCT(AnimationClip);
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
    // A float parameter that multiplies the playback speed; empty for none.
    std::string speedParameter;
    ARVELLE_STRUCT(AnimatorState);
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
    ARVELLE_STRUCT(AnimatorCondition);
};

struct AnimatorTransition {
    // A state name, or "Any" for a transition that may leave every state.
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // Normalized time of the source state (1 = one pass of its clip) before
    // which the transition may not fire; negative for none.
    float exitTime = -1;
    ARVELLE_STRUCT(AnimatorTransition);
};

class AnimatorController : public Asset {
    ARVELLE_TYPE(AnimatorController, Asset)
public:
    static constexpr const char* kAnyState = "Any";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    // Empty: the first state.
    std::string defaultState;

    // -1 when there is no such state or parameter.
    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;
    int DefaultStateIndex() const { return defaultIndex_; }

    // Throws DataError naming the first inconsistency; also run on load.
    void Validate();

protected:
    void OnLoaded() override;

private:
    int defaultIndex_ = 0;
};

}  // namespace engine

ARVELLE_ENUM(engine::AnimatorParameterType, "float", "bool", "trigger");
ARVELLE_ENUM(engine::CurveProperty, "position", "rotation", "scale");
ARVELLE_ENUM(engine::AnimatorConditionMode, "trigger", "if", "ifNot", "greater", "less");
