/*
 * Holds the data an animator plays from and checks it on load. Validation walks parameters, then
 * states with their clips, then transitions, because later parts refer to earlier ones by name,
 * and it ends by resolving the default state to an index. Playback depends on these checks: it
 * divides by clip lengths and uses looked-up indices without testing them again. Curves are
 * sampled here by linear interpolation between keys.
 */
#include "engine/animation/AnimatorController.h"

#include <set>

#include "engine/base/DataError.h"
#include "engine/core/Fields.h"

namespace engine {

void AnimatorParameter::Describe(Fields<AnimatorParameter>& f) {
    ARVELLE_FIELDS(f, name, type, defaultFloat, defaultBool);
}

void AnimationEvent::Describe(Fields<AnimationEvent>& f) {
    ARVELLE_FIELDS(f, time, name);
}

void CurveKey::Describe(Fields<CurveKey>& f) {
    ARVELLE_FIELDS(f, time, value);
}

void AnimationCurve::Describe(Fields<AnimationCurve>& f) {
    ARVELLE_FIELDS(f, path, property, keys);
}

// Times outside the keys hold the first or last value. Between keys at 1 and 3 with values 10 and
// 20, time 1.5 gives u = 0.25 and so 12.5.
Vector3 AnimationCurve::Sample(float time) const {
    if (keys.empty()) return {0, 0, 0};
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const CurveKey& b = keys[i];
        // Two keys at one time make a step: that exact time yields the first key's value, and
        // anything later starts from the second.
        if (time > b.time) continue;
        const CurveKey& a = keys[i - 1];
        const float span = b.time - a.time;
        const float u = span > 0 ? (time - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * u;
    }
    return keys.back().value;
}

void AnimationClip::Describe(Fields<AnimationClip>& f) {
    ARVELLE_FIELDS(f, length, loop, events, curves);
}

void AnimatorState::Describe(Fields<AnimatorState>& f) {
    ARVELLE_FIELDS(f, name, clip, speed, speedParameter);
}

void AnimatorCondition::Describe(Fields<AnimatorCondition>& f) {
    ARVELLE_FIELDS(f, parameter, mode, threshold);
}

void AnimatorTransition::Describe(Fields<AnimatorTransition>& f) {
    ARVELLE_FIELDS(f, from, to, conditions, exitTime);
}

void AnimatorController::Describe(Fields<AnimatorController>& f) {
    ARVELLE_FIELDS(f, parameters, states, transitions, defaultState);
}

// Validation makes names unique, so the first match is the only one. "Any" gives -1, since no
// state may carry that name.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index also addresses the animator's parameter values, which are kept in this order.
int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimatorController::OnLoaded() {
    Validate();
}

// Stops at the first problem and throws with the path to it, such as /states/2/clip/events/0/time.
// Besides checking, it sets defaultIndex_.
void AnimatorController::Validate() {
    const std::string file = GetPath();
    // Always throws, so the code after a failed check can rely on it, for instance when it indexes
    // with a position just tested for -1.
    auto fail = [&](const std::string& where, const std::string& what) {
        throw DataError(file, where, what);
    };

    std::set<std::string> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string where = "/parameters/" + std::to_string(i);
        if (parameters[i].name.empty()) fail(where + "/name", "a parameter needs a name");
        if (!names.insert(parameters[i].name).second)
            fail(where + "/name", "parameter \"" + parameters[i].name + "\" is declared twice");
    }

    if (states.empty()) fail("/states", "a controller needs at least one state");
    // Parameters and states are separate name spaces; a state may share its name with a parameter.
    names.clear();
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        const std::string where = "/states/" + std::to_string(i);
        if (s.name.empty() || s.name == kAnyState)
            fail(where + "/name", "a state needs a name other than \"Any\"");
        if (!names.insert(s.name).second)
            fail(where + "/name", "state \"" + s.name + "\" is declared twice");
        // Written as a negation so that NaN fails too. Playback divides by this length and wraps
        // time with it.
        if (!(s.clip.length > 0)) fail(where + "/clip/length", "a clip length must be above 0");
        for (size_t e = 0; e < s.clip.events.size(); ++e) {
            const AnimationEvent& ev = s.clip.events[e];
            const std::string ew = where + "/clip/events/" + std::to_string(e);
            if (ev.name.empty()) fail(ew + "/name", "an event needs a name");
            // Both ends are allowed. In a looping clip an event at the full length fires as the
            // loop wraps, ahead of one at 0 in the next pass.
            if (ev.time < 0 || ev.time > s.clip.length)
                fail(ew + "/time", "event time must lie within the clip (0 to " +
                                       std::to_string(s.clip.length) + ")");
        }
        for (size_t c = 0; c < s.clip.curves.size(); ++c) {
            const AnimationCurve& curve = s.clip.curves[c];
            const std::string cw = where + "/clip/curves/" + std::to_string(c);
            if (curve.keys.empty()) fail(cw + "/keys", "a curve needs at least one key");
            for (size_t k = 0; k < curve.keys.size(); ++k) {
                const float t = curve.keys[k].time;
                // Equal neighbours pass, which allows steps: 0, 0.5, 0.5, 1 is accepted, while 0.5
                // followed by 0.4 is reported at the second key.
                if (t < 0 || t > s.clip.length || (k > 0 && t < curve.keys[k - 1].time))
                    fail(cw + "/keys/" + std::to_string(k) + "/time",
                         "key times must rise within the clip (0 to " +
                             std::to_string(s.clip.length) + ")");
            }
        }
        if (!s.speedParameter.empty()) {
            int p = FindParameter(s.speedParameter);
            if (p < 0 || parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float)
                fail(where + "/speedParameter",
                     "\"" + s.speedParameter + "\" is not a float parameter of this controller");
        }
    }

    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string where = "/transitions/" + std::to_string(i);
        // "Any" is allowed only as a source; as a target it fails the state lookup below.
        if (t.from != kAnyState && FindState(t.from) < 0)
            fail(where + "/from", "unknown state \"" + t.from + "\"");
        if (FindState(t.to) < 0) fail(where + "/to", "unknown state \"" + t.to + "\"");
        // With neither, the transition would pass every test and leave its state on the first
        // advance.
        if (t.conditions.empty() && t.exitTime < 0)
            fail(where, "a transition needs conditions or an exit time");
        // Required even with an exit time: without conditions it would pull every other state to
        // its target once that time is reached.
        if (t.from == kAnyState && t.conditions.empty())
            fail(where + "/conditions", "a transition from \"Any\" needs conditions");
        for (size_t c = 0; c < t.conditions.size(); ++c) {
            const AnimatorCondition& cond = t.conditions[c];
            const std::string cw = where + "/conditions/" + std::to_string(c);
            int p = FindParameter(cond.parameter);
            if (p < 0) fail(cw + "/parameter", "unknown parameter \"" + cond.parameter + "\"");
            AnimatorParameterType type = parameters[static_cast<size_t>(p)].type;
            // Starts false, so a mode that matches no case is rejected as well.
            bool fits = false;
            switch (cond.mode) {
                case AnimatorConditionMode::Trigger:
                    fits = type == AnimatorParameterType::Trigger;
                    break;
                case AnimatorConditionMode::If:
                case AnimatorConditionMode::IfNot:
                    fits = type == AnimatorParameterType::Bool;
                    break;
                // Numbers and flags are stored separately. Greater on a bool would compare a
                // number that SetBool never writes, so the types must match.
                case AnimatorConditionMode::Greater:
                case AnimatorConditionMode::Less:
                    fits = type == AnimatorParameterType::Float;
                    break;
            }
            if (!fits)
                fail(cw + "/mode", "mode does not suit parameter \"" + cond.parameter +
                                       "\" (trigger needs a trigger, if/ifNot a bool, "
                                       "greater/less a float)");
        }
    }

    if (defaultState.empty()) {
        // The first state is the default; the check above ensures there is one.
        defaultIndex_ = 0;
    } else {
        defaultIndex_ = FindState(defaultState);
        if (defaultIndex_ < 0) fail("/defaultState", "unknown state \"" + defaultState + "\"");
    }
}

}  // namespace engine
