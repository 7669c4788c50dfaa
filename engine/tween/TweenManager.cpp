#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

Vector3 Mix(const Vector3& a, const Vector3& b, float p) {
    return a * (1.0f - p) + b * p;
}
float Mix(float a, float b, float p) {
    return a * (1.0f - p) + b * p;
}

// An angle difference folded into (-180, 180].
float WrapDelta(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float WrapAngle(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// The punch's swing at linear progress p: `lobes` half-waves that shrink
// linearly, the first toward the punch, the following ones alternately back
// past the rest value (scaled by elasticity) and toward the punch again. It
// is 0 at both ends, so a punch always comes back to where it started.
float PunchWave(float p, int lobes, float elasticity) {
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    const float x = p * static_cast<float>(lobes);
    const int lobe = std::min(static_cast<int>(x), lobes - 1);
    const float within = x - static_cast<float>(lobe);
    const float amplitude = static_cast<float>(lobes - lobe) / static_cast<float>(lobes);
    const float side = (lobe & 1) ? -elasticity : 1.0f;
    return amplitude * side * std::sin(kPi * within);
}

// Height share of the hops at linear progress p: one parabola per jump, 1 at
// the top of each and 0 between them and at the end.
float JumpArc(float p, int jumps) {
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    const float x = p * static_cast<float>(jumps);
    const float u = x - std::floor(x);
    return 4.0f * u * (1.0f - u);
}

// Start angles for a rotation toward `target` that take the short way: of the
// two Euler triples of the current rotation, the one nearer the target.
Vector3 NearestStartEuler(const Quaternion& current, const Vector3& target) {
    const Vector3 a = math::ToEuler(current);
    const Vector3 b(180.0f - a.x, a.y + 180.0f, a.z + 180.0f);
    auto distance = [&](const Vector3& e) {
        return std::fabs(WrapDelta(target.x - e.x)) + std::fabs(WrapDelta(target.y - e.y)) +
               std::fabs(WrapDelta(target.z - e.z));
    };
    return distance(b) + 1e-3f < distance(a) ? b : a;
}

template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

Transform& AsTransform(void* subject) {
    return *static_cast<Transform*>(subject);
}

}  // namespace

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

void TweenManager::Grow() {
    const auto base = static_cast<uint32_t>(chunks_.size() * kChunkSize);
    chunks_.push_back(std::make_unique<Chunk>());
    free_.reserve(chunks_.size() * kChunkSize);
    active_.reserve(chunks_.size() * kChunkSize);
    // Lowest index on top, so a fresh pool fills in order.
    for (uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
}

uint32_t TweenManager::Create(TweenKind kind, const Object& target, void* subject, float duration) {
    if (free_.empty()) Grow();
    const uint32_t index = free_.back();
    free_.pop_back();
    TweenRecord& r = At(index);
    const uint32_t generation = r.generation;
    r = TweenRecord{};
    r.generation = generation;
    r.kind = kind;
    r.state = TweenState::Waiting;
    r.ease = (kind == TweenKind::PunchPosition || kind == TweenKind::PunchScale ||
              kind == TweenKind::PunchRotation)
                 ? Ease::Linear
                 : Ease::OutQuad;
    r.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    r.target = const_cast<Object*>(&target);
    r.targetSlot = target.Slot();
    r.targetGeneration = target.Generation();
    r.subject = subject;
    Link(index);
    active_.push_back(index);
    return index;
}

TweenRecord* TweenManager::Find(uint32_t index, uint32_t generation) {
    if (index >= chunks_.size() * kChunkSize) return nullptr;
    TweenRecord& r = At(index);
    if (r.generation != generation) return nullptr;
    if (r.state != TweenState::Waiting && r.state != TweenState::Playing) return nullptr;
    return &r;
}

void TweenManager::Link(uint32_t index) {
    TweenRecord& r = At(index);
    const uint32_t slot = r.targetSlot;
    if (slot >= heads_.size())
        heads_.resize(std::max<size_t>(slot + 1, heads_.size() * 2), TweenRecord::kNone);
    r.prevByTarget = TweenRecord::kNone;
    r.nextByTarget = heads_[slot];
    if (r.nextByTarget != TweenRecord::kNone) At(r.nextByTarget).prevByTarget = index;
    heads_[slot] = index;
}

void TweenManager::Unlink(uint32_t index) {
    TweenRecord& r = At(index);
    if (r.prevByTarget != TweenRecord::kNone)
        At(r.prevByTarget).nextByTarget = r.nextByTarget;
    else if (heads_[r.targetSlot] == index)
        heads_[r.targetSlot] = r.nextByTarget;
    if (r.nextByTarget != TweenRecord::kNone) At(r.nextByTarget).prevByTarget = r.prevByTarget;
    r.prevByTarget = r.nextByTarget = TweenRecord::kNone;
}

void TweenManager::Finish(uint32_t index) {
    TweenRecord& r = At(index);
    Unlink(index);
    r.state = TweenState::Finished;
    ++r.generation;
    ++finishedPending_;
}

void TweenManager::Startup(uint32_t index) {
    TweenRecord& r = At(index);
    // Start values are read when the delay has run out, not at creation, so a
    // delayed tween starts from wherever its target is by then.
    r.started = true;
    switch (r.kind) {
        case TweenKind::Float: {
            float value = 0;
            auto& getter = ColdAt(index).getter;
            if (getter) Guarded([&] { value = getter(); });
            r.start.x = value;
            break;
        }
        case TweenKind::FloatField:
            r.start.x = *static_cast<float*>(r.subject);
            break;
        case TweenKind::Position:
        case TweenKind::Jump:
            r.start = AsTransform(r.subject).Position();
            break;
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump:
        case TweenKind::PunchPosition:
            r.start = AsTransform(r.subject).LocalPosition();
            break;
        case TweenKind::PositionAxis:
            r.start.x = AsTransform(r.subject).Position()[r.axis];
            break;
        case TweenKind::LocalPositionAxis:
            r.start.x = AsTransform(r.subject).LocalPosition()[r.axis];
            break;
        case TweenKind::Scale:
        case TweenKind::PunchScale:
            r.start = AsTransform(r.subject).LocalScale();
            break;
        case TweenKind::Rotation:
        case TweenKind::LocalRotation: {
            Transform& t = AsTransform(r.subject);
            const Quaternion q = r.kind == TweenKind::Rotation ? t.Rotation() : t.LocalRotation();
            if (r.relative) {
                r.start = math::ToEuler(q);
                r.end = r.start + r.end;
            } else {
                r.start = NearestStartEuler(q, r.end);
                r.end = r.start + Vector3(WrapDelta(r.end.x - r.start.x),
                                          WrapDelta(r.end.y - r.start.y),
                                          WrapDelta(r.end.z - r.start.z));
            }
            return;
        }
        case TweenKind::PunchRotation:
            r.start = AsTransform(r.subject).LocalEulerAngles();
            return;
    }
    const bool punch = r.kind == TweenKind::PunchPosition || r.kind == TweenKind::PunchScale;
    if (r.relative && !punch) r.end = r.start + r.end;
}

void TweenManager::Apply(TweenRecord& r, float linear) {
    const float p = ApplyEase(r.ease, linear);
    switch (r.kind) {
        case TweenKind::Float:
            if (r.setter) r.setter(Mix(r.start.x, r.end.x, p));
            return;
        case TweenKind::FloatField:
            *static_cast<float*>(r.subject) = Mix(r.start.x, r.end.x, p);
            return;
        case TweenKind::Position:
            AsTransform(r.subject).SetPosition(Mix(r.start, r.end, p));
            return;
        case TweenKind::LocalPosition:
            AsTransform(r.subject).SetLocalPosition(Mix(r.start, r.end, p));
            return;
        case TweenKind::PositionAxis: {
            // Only this axis is written; the others stay live, so tweens of
            // different axes of one transform run side by side.
            Transform& t = AsTransform(r.subject);
            Vector3 v = t.Position();
            v[r.axis] = Mix(r.start.x, r.end.x, p);
            t.SetPosition(v);
            return;
        }
        case TweenKind::LocalPositionAxis: {
            Transform& t = AsTransform(r.subject);
            Vector3 v = t.LocalPosition();
            v[r.axis] = Mix(r.start.x, r.end.x, p);
            t.SetLocalPosition(v);
            return;
        }
        case TweenKind::Rotation:
            AsTransform(r.subject).SetRotation(math::FromEuler(Mix(r.start, r.end, p)));
            return;
        case TweenKind::LocalRotation:
            AsTransform(r.subject).SetLocalRotation(math::FromEuler(Mix(r.start, r.end, p)));
            return;
        case TweenKind::Scale:
            AsTransform(r.subject).SetLocalScale(Mix(r.start, r.end, p));
            return;
        case TweenKind::PunchPosition:
            AsTransform(r.subject).SetLocalPosition(r.start +
                                                    r.end * PunchWave(p, r.count, r.power));
            return;
        case TweenKind::PunchScale:
            AsTransform(r.subject).SetLocalScale(r.start + r.end * PunchWave(p, r.count, r.power));
            return;
        case TweenKind::PunchRotation:
            AsTransform(r.subject).SetLocalRotation(
                math::FromEuler(r.start + r.end * PunchWave(p, r.count, r.power)));
            return;
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            // The ease moves the tween along the line to the end; the hops
            // follow plain time, so every hop lands on the line.
            Vector3 v = Mix(r.start, r.end, p);
            v.y += r.power * JumpArc(linear, r.count);
            if (r.kind == TweenKind::Jump)
                AsTransform(r.subject).SetPosition(v);
            else
                AsTransform(r.subject).SetLocalPosition(v);
            return;
        }
    }
}

namespace {

bool IsPunch(TweenKind kind) {
    return kind == TweenKind::PunchPosition || kind == TweenKind::PunchScale ||
           kind == TweenKind::PunchRotation;
}

bool IsRotation(TweenKind kind) {
    return kind == TweenKind::Rotation || kind == TweenKind::LocalRotation;
}

// Moves an incremental tween `loops` loops on: each loop starts where the
// previous one ended. Rotations fold their start back into [0, 360) so an
// endless spin keeps its precision.
void Rebase(TweenRecord& r, int64_t loops) {
    if (loops <= 0 || IsPunch(r.kind)) return;
    const Vector3 change = r.end - r.start;
    r.start += change * static_cast<float>(loops);
    if (IsRotation(r.kind))
        r.start = Vector3(WrapAngle(r.start.x), WrapAngle(r.start.y), WrapAngle(r.start.z));
    r.end = r.start + change;
}

}  // namespace

void TweenManager::ApplyFinal(TweenRecord& r) {
    // The end of the last loop: a yoyo with an even number of plays ends
    // where it began; an incremental tween ends after all of its steps.
    if (r.loopType == LoopType::Incremental) Rebase(r, r.loops - 1 - r.completedLoops);
    const bool backAtStart = r.loopType == LoopType::Yoyo && r.loops % 2 == 0;
    Apply(r, backAtStart ? 0.0f : 1.0f);
}

void TweenManager::InvokeUpdate(uint32_t index) {
    auto& fn = ColdAt(index).onUpdate;
    if (fn) Guarded(fn);
}

void TweenManager::RunCompletion(uint32_t index) {
    TweenRecord& r = At(index);
    // An endless tween has no end to jump to: it stays where it is.
    if (r.loops < 0 || !r.TargetAlive()) return;
    // A tween completed during its delay reads its start values first, so
    // relative and incremental ends come out the same as after a full run.
    if (!r.started) Guarded([&] { Startup(index); });
    if (!r.TargetAlive()) return;
    Guarded([&] { ApplyFinal(r); });
    if (!r.TargetAlive()) return;
    if (r.hasOnUpdate) InvokeUpdate(index);
    auto& fn = ColdAt(index).onComplete;
    if (fn && r.TargetAlive()) Guarded(fn);
}

void TweenManager::Step(uint32_t index, float delta) {
    TweenRecord& r = At(index);
    if (r.state == TweenState::Waiting) {
        r.delay -= delta;
        if (r.delay > 0) return;
        delta = -r.delay;
        r.delay = 0;
        Startup(index);
        // The getter of a float tween may have killed it.
        if (r.state != TweenState::Waiting || !r.TargetAlive()) return;
        r.state = TweenState::Playing;
    }
    if (r.duration <= 0) {
        Finish(index);
        RunCompletion(index);
        return;
    }
    r.loopTime += delta;
    if (r.loopTime >= r.duration) {
        const auto passed = static_cast<int64_t>(r.loopTime / r.duration);
        if (r.loops >= 0 && r.completedLoops + passed >= r.loops) {
            Finish(index);
            RunCompletion(index);
            return;
        }
        r.loopTime -= static_cast<float>(passed) * r.duration;
        if (r.loopType == LoopType::Incremental) Rebase(r, passed);
        if (r.loops >= 0)
            r.completedLoops += static_cast<int32_t>(passed);
        else
            r.completedLoops = static_cast<int32_t>((r.completedLoops + passed) & 1);
    }
    float linear = std::min(r.loopTime / r.duration, 1.0f);
    if (r.loopType == LoopType::Yoyo && (r.completedLoops & 1)) linear = 1.0f - linear;
    Apply(r, linear);
    if (r.hasOnUpdate && r.state == TweenState::Playing) InvokeUpdate(index);
}

void TweenManager::Advance(float scaledDelta, float unscaledDelta) {
    // Tweens started by callbacks during this pass wait for the next frame.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = active_[i];
        TweenRecord& r = At(index);
        if (r.state == TweenState::Finished) continue;
        if (!r.TargetAlive()) {
            Finish(index);
            continue;
        }
        Step(index, r.unscaled ? unscaledDelta : scaledDelta);
    }
    Compact();
}

void TweenManager::Compact() {
    if (finishedPending_ == 0) return;
    size_t kept = 0;
    for (const uint32_t index : active_) {
        TweenRecord& r = At(index);
        if (r.state != TweenState::Finished) {
            active_[kept++] = index;
            continue;
        }
        r.state = TweenState::Free;
        r.setter = nullptr;
        TweenCallbacks& cold = ColdAt(index);
        cold.getter = nullptr;
        cold.onUpdate = nullptr;
        cold.onComplete = nullptr;
        free_.push_back(index);
    }
    active_.resize(kept);
    finishedPending_ = 0;
}

int TweenManager::Kill(const Object& target, bool complete) {
    const uint32_t slot = target.Slot();
    const uint32_t generation = target.Generation();
    if (slot >= heads_.size()) return 0;
    // First take every tween of the target off its list, then complete them
    // oldest first: callbacks that start new tweens on the same target or
    // kill it again cannot disturb the walk.
    uint32_t chain = TweenRecord::kNone;
    int killed = 0;
    for (uint32_t i = heads_[slot]; i != TweenRecord::kNone;) {
        TweenRecord& r = At(i);
        const uint32_t next = r.nextByTarget;
        if (r.targetGeneration == generation) {
            Finish(i);
            r.killNext = chain;
            chain = i;
            ++killed;
        }
        i = next;
    }
    while (chain != TweenRecord::kNone) {
        const uint32_t index = chain;
        chain = At(index).killNext;
        At(index).killNext = TweenRecord::kNone;
        if (complete) RunCompletion(index);
    }
    return killed;
}

void TweenManager::Kill(uint32_t index, bool complete) {
    Finish(index);
    if (complete) RunCompletion(index);
}

bool TweenManager::IsTweening(const Object& target) const {
    const uint32_t slot = target.Slot();
    if (slot >= heads_.size()) return false;
    for (uint32_t i = heads_[slot]; i != TweenRecord::kNone; i = At(i).nextByTarget)
        if (At(i).targetGeneration == target.Generation()) return true;
    return false;
}

void TweenManager::Clear() {
    for (const uint32_t index : active_) {
        TweenRecord& r = At(index);
        if (r.state != TweenState::Finished) {
            r.state = TweenState::Finished;
            ++r.generation;
            ++finishedPending_;
        }
        r.prevByTarget = r.nextByTarget = r.killNext = TweenRecord::kNone;
    }
    std::fill(heads_.begin(), heads_.end(), TweenRecord::kNone);
    Compact();
}

void TweenManager::KillObject(SceneObject& object) {
    Kill(object, false);
    for (const auto& component : object.Components()) Kill(*component, false);
}

namespace {

// Advances the tweens in the frame loop's tween phase, after the routines and
// before the main-thread task pump and LateUpdate.
class TweenSystem final : public Subsystem {
public:
    int Order() const override { return 0; }
    void OnBoot() override {
        // Destroy listeners outlive engine resets, so one registration serves
        // every boot of the process.
        if (listening_) return;
        listening_ = true;
        Lifecycle::AddDestroyListener(
            [](SceneObject& object) { TweenManager::Instance().KillObject(object); });
    }
    void OnAfterRoutines() override {
        TweenManager::Instance().Advance(Time::deltaTime, Time::unscaledDeltaTime);
    }
    void OnReset() override { TweenManager::Instance().Clear(); }

private:
    bool listening_ = false;
};

TweenSystem tweenSystem;
const bool registered = (RegisterSubsystem(tweenSystem), true);

}  // namespace

}  // namespace engine
