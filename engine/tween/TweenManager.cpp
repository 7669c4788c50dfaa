/*
 * Runs pooled tweens from creation to recycling. Create takes a record off the free list, threads
 * it onto its target's list and appends it to active_. Advance moves both clocks, then writes a
 * mid-loop value directly or leaves delays, loop ends and callbacks to Step. Finish only marks a
 * record and retires its handle; Compact later returns marked records to the free list, so an
 * index keeps its meaning while callbacks run. The subsystem at the bottom drives Advance, and its
 * hooks kill the tweens of destroyed objects and empty the pool on reset.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/base/Time.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenValues.h"

namespace engine {

using namespace tweenvalues;

namespace {

constexpr uint32_t kNone = TweenExtra::kNone;

// An exception from f is logged and stops here, so the caller carries on with its next step and
// one throwing callback does not end the frame's pass.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

void TweenManager::Grow() {
    // First index of the new chunk: with two chunks present it is 2048, and the loop pushes 3071
    // down to 2048, so Create pops 2048 first.
    const auto base = static_cast<uint32_t>(chunks_.size() * kChunkSize);
    chunks_.push_back(std::make_unique<Chunk>());
    // Neither vector holds more than one entry per record, so with this room Create and Compact
    // push without reallocating.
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
    r = TweenRecord{};
    r.kind = kind;
    r.state = TweenState::Waiting;
    r.ease = IsPunchKind(kind) ? Ease::Linear : Ease::OutQuad;
    // A NaN, infinite or negative duration becomes 0, which Step finishes at once; the inverse
    // then stays 0 instead of dividing by zero.
    r.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    r.inverseDuration = r.duration > 0 ? 1.0f / r.duration : 0.0f;
    r.targetSlot = target.Slot();
    r.targetGeneration = target.Generation();
    if (kind != TweenKind::Float) r.v.transform = static_cast<Transform*>(subject);
    // The extra record is reset field by field because its generation must survive reuse, or old
    // handles would match the new tween. Link sets the list pointers, and Compact has already
    // emptied the functions.
    TweenExtra& x = ExtraAt(index);
    x.delay = 0;
    x.power = 0;
    x.count = 0;
    x.loops = 1;
    x.completedLoops = 0;
    x.killNext = kNone;
    Link(index);
    active_.push_back(index);
    return index;
}

// A handle made at generation 1 fails here once Finish has raised the record to 2, even if the
// record is live again for another tween.
TweenRecord* TweenManager::Find(uint32_t index, uint32_t generation) {
    if (index >= chunks_.size() * kChunkSize) return nullptr;
    if (ExtraAt(index).generation != generation) return nullptr;
    TweenRecord& r = At(index);
    if (r.state != TweenState::Waiting && r.state != TweenState::Playing) return nullptr;
    return &r;
}

// Puts the record at the head of its slot's list. The list is keyed by slot alone, so it can also
// hold tweens of an earlier object in that slot; readers must compare targetGeneration.
void TweenManager::Link(uint32_t index) {
    const uint32_t slot = At(index).targetSlot;
    if (slot >= heads_.size()) heads_.resize(std::max<size_t>(slot + 1, heads_.size() * 2), kNone);
    TweenExtra& x = ExtraAt(index);
    x.prevByTarget = kNone;
    x.nextByTarget = heads_[slot];
    if (x.nextByTarget != kNone) ExtraAt(x.nextByTarget).prevByTarget = index;
    heads_[slot] = index;
}

void TweenManager::Unlink(uint32_t index) {
    TweenExtra& x = ExtraAt(index);
    const uint32_t slot = At(index).targetSlot;
    if (x.prevByTarget != kNone)
        ExtraAt(x.prevByTarget).nextByTarget = x.nextByTarget;
    else if (heads_[slot] == index)
        heads_[slot] = x.nextByTarget;
    if (x.nextByTarget != kNone) ExtraAt(x.nextByTarget).prevByTarget = x.prevByTarget;
    x.prevByTarget = x.nextByTarget = kNone;
}

// Must run once per live record: a second call would count it twice in finishedPending_. Values
// and callbacks stay intact, so RunCompletion can still use them afterwards.
void TweenManager::Finish(uint32_t index) {
    Unlink(index);
    At(index).state = TweenState::Finished;
    ++ExtraAt(index).generation;
    ++finishedPending_;
}

// Cases that break share the relative adjustment at the bottom. Floats and rotations resolve their
// own end, and punches return early because their end is an offset from the rest value, not a
// destination.
void TweenManager::Startup(uint32_t index) {
    TweenRecord& r = At(index);
    // Start values are read when the delay has run out, not at creation, so a
    // delayed tween starts from wherever its target is by then.
    r.started = true;
    Transform* t = r.kind == TweenKind::Float ? nullptr : r.v.transform;
    switch (r.kind) {
        case TweenKind::Float: {
            float value = 0;
            auto& getter = ExtraAt(index).getter;
            // With no getter, or one that throws, the tween starts from 0.
            if (getter) Guarded([&] { value = getter(); });
            r.f.from = value;
            if (r.relative) r.f.to += r.f.from;
            return;
        }
        case TweenKind::Position:
        case TweenKind::Jump:
            r.v.start = t->Position();
            break;
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump:
            r.v.start = t->LocalPosition();
            break;
        case TweenKind::PunchPosition:
            r.v.start = t->LocalPosition();
            return;
        case TweenKind::PositionAxis:
            // The single axis value sits in x whichever axis is tweened; Apply reads it back from
            // there.
            r.v.start.x = t->Position()[r.axis];
            break;
        case TweenKind::LocalPositionAxis:
            r.v.start.x = t->LocalPosition()[r.axis];
            break;
        case TweenKind::Scale:
            r.v.start = t->LocalScale();
            break;
        case TweenKind::PunchScale:
            r.v.start = t->LocalScale();
            return;
        case TweenKind::Rotation:
        case TweenKind::LocalRotation: {
            const Quaternion q = r.kind == TweenKind::Rotation ? t->Rotation() : t->LocalRotation();
            // A relative change is added unwrapped, so 720 degrees makes two full turns.
            if (r.relative) {
                r.v.start = math::ToEuler(q);
                r.v.end = r.v.start + r.v.end;
            } else {
                // Each axis takes the short way: from 350 to 10 the difference of -340 wraps to
                // 20, so the end becomes 370 and the tween turns 20 degrees forward.
                const Vector3 target = r.v.end;
                r.v.start = NearestStartEuler(q, target);
                r.v.end = r.v.start + Vector3(WrapDelta(target.x - r.v.start.x),
                                              WrapDelta(target.y - r.v.start.y),
                                              WrapDelta(target.z - r.v.start.z));
            }
            return;
        }
        case TweenKind::PunchRotation:
            r.v.start = t->LocalEulerAngles();
            return;
    }
    if (r.relative) r.v.end = r.v.start + r.v.end;
}

// For an incremental float from 0 to 10 with 3 loops, killed in its second, the record holds 10 to
// 20; rebasing by 3 - 1 - 1 = 1 gives 20 to 30, and 30 is written.
void TweenManager::ApplyFinal(uint32_t index) {
    TweenRecord& r = At(index);
    const TweenExtra& x = ExtraAt(index);
    // The end of the last loop: a yoyo with an even number of plays ends
    // where it began; an incremental tween ends after all of its steps.
    if (r.loopType == LoopType::Incremental) Rebase(r, x.loops - 1 - x.completedLoops);
    const bool backAtStart = r.loopType == LoopType::Yoyo && x.loops % 2 == 0;
    Apply(r, x, backAtStart ? 0.0f : 1.0f);
}

void TweenManager::InvokeUpdate(uint32_t index) {
    auto& fn = ExtraAt(index).onUpdate;
    if (fn) Guarded(fn);
}

// Expects a record already passed to Finish, so a callback that kills the same target does not
// meet this tween again. The target is checked anew after each step that can run game code, since
// a getter, setter or onUpdate may destroy it.
void TweenManager::RunCompletion(uint32_t index) {
    TweenRecord& r = At(index);
    // An endless tween has no end to jump to: it stays where it is.
    if (ExtraAt(index).loops < 0 || !r.TargetAlive()) return;
    // A tween completed during its delay reads its start values first, so
    // relative and incremental ends come out the same as after a full run.
    if (!r.started) Guarded([&] { Startup(index); });
    if (!r.TargetAlive()) return;
    Guarded([&] { ApplyFinal(index); });
    if (!r.TargetAlive()) return;
    if (r.hasOnUpdate) InvokeUpdate(index);
    auto& fn = ExtraAt(index).onComplete;
    if (fn && r.TargetAlive()) Guarded(fn);
}

void TweenManager::Step(uint32_t index, float delta) {
    TweenRecord& r = At(index);
    TweenExtra& x = ExtraAt(index);
    if (r.state == TweenState::Waiting) {
        // With 0.05 s of delay left and a delta of 0.08, the delay becomes -0.03 and the loop
        // starts 0.03 s before the current clock.
        x.delay -= delta;
        if (x.delay > 0) return;
        // The part of this frame past the delay already counts.
        r.loopStart = Clock(r) + static_cast<double>(x.delay);
        x.delay = 0;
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
    double elapsed = Clock(r) - r.loopStart;
    if (elapsed >= r.duration) {
        // One long frame can span several loops: at duration 0.5 and elapsed 1.2, two have passed,
        // loopStart moves on by 1.0 and 0.2 remains. Moving by whole loops rather than to the
        // clock keeps that remainder.
        const auto passed = static_cast<int64_t>(elapsed / r.duration);
        if (x.loops >= 0 && x.completedLoops + passed >= x.loops) {
            Finish(index);
            RunCompletion(index);
            return;
        }
        r.loopStart += static_cast<double>(passed) * r.duration;
        elapsed = Clock(r) - r.loopStart;
        if (r.loopType == LoopType::Incremental) Rebase(r, passed);
        // Endless tweens keep only 0 or 1, enough for the yoyo direction, so the counter cannot
        // overflow.
        if (x.loops >= 0)
            x.completedLoops += static_cast<int32_t>(passed);
        else
            x.completedLoops = static_cast<int32_t>((x.completedLoops + passed) & 1);
        r.backward = r.loopType == LoopType::Yoyo && (x.completedLoops & 1);
    }
    // The float product can round just past 1 although elapsed is below the duration.
    float linear = std::clamp(static_cast<float>(elapsed) * r.inverseDuration, 0.0f, 1.0f);
    if (r.backward) linear = 1.0f - linear;
    Apply(r, x, linear);
    // The setter called by Apply may have killed the tween, in which case its update callback is
    // skipped.
    if (r.hasOnUpdate && r.state == TweenState::Playing) InvokeUpdate(index);
}

void TweenManager::Advance(float scaledDelta, float unscaledDelta) {
    // Both clocks move before the walk because progress is read from them, while Step uses the
    // delta only to run down delays.
    scaledClock_ += scaledDelta;
    unscaledClock_ += unscaledDelta;
    // Tweens started by callbacks during this pass wait for the next frame.
    const size_t count = active_.size();
    // Walks by index because a callback may create a tween and grow active_, which would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = active_[i];
        TweenRecord& r = At(index);
        if (r.state == TweenState::Finished) continue;
        if (!r.TargetAlive()) {
            Finish(index);
            continue;
        }
        // The common case, a tween in the middle of a loop, in line; loop
        // ends, delays, completion and callbacks take the long way.
        if (r.state == TweenState::Playing && !r.hasOnUpdate) {
            const auto elapsed = static_cast<float>(Clock(r) - r.loopStart);
            if (elapsed < r.duration) {
                const float linear = elapsed * r.inverseDuration;
                Apply(r, ExtraAt(index), r.backward ? 1.0f - linear : linear);
                continue;
            }
        }
        Step(index, r.unscaled ? unscaledDelta : scaledDelta);
    }
    // Released only after the walk, so a callback's new tween cannot take over a record still
    // listed in this pass.
    Compact();
}

// Packs the survivors in place; kept never passes the read position, so their order, and with it
// the order of writes, is unchanged.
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
        TweenExtra& x = ExtraAt(index);
        // Frees whatever the functions captured, and keeps the next tween in this record from
        // inheriting them, as Create does not clear them.
        x.getter = nullptr;
        x.setterOverflow = nullptr;
        x.onUpdate = nullptr;
        x.onComplete = nullptr;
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
    uint32_t chain = kNone;
    int killed = 0;
    for (uint32_t i = heads_[slot]; i != kNone;) {
        // Read before Finish, whose Unlink clears the link.
        const uint32_t next = ExtraAt(i).nextByTarget;
        if (At(i).targetGeneration == generation) {
            Finish(i);
            // Pushing onto the front reverses the newest-first list: C, B, A becomes a chain of A,
            // B, C.
            ExtraAt(i).killNext = chain;
            chain = i;
            ++killed;
        }
        i = next;
    }
    while (chain != kNone) {
        const uint32_t index = chain;
        chain = ExtraAt(index).killNext;
        ExtraAt(index).killNext = kNone;
        if (complete) RunCompletion(index);
    }
    return killed;
}

// Takes no generation, so the index must come from a live record, such as one Find has just
// returned.
void TweenManager::Kill(uint32_t index, bool complete) {
    Finish(index);
    if (complete) RunCompletion(index);
}

void TweenManager::SetUnscaled(uint32_t index, bool unscaled) {
    TweenRecord& r = At(index);
    if (r.unscaled == unscaled) return;
    // With the scaled clock at 10, loopStart 8 and the unscaled clock at 25, the elapsed 2 s move
    // loopStart to 23. A remaining delay is untouched and simply runs down by the other delta.
    const double elapsed = Clock(r) - r.loopStart;
    r.unscaled = unscaled;
    r.loopStart = Clock(r) - elapsed;
}

bool TweenManager::IsTweening(const Object& target) const {
    const uint32_t slot = target.Slot();
    if (slot >= heads_.size()) return false;
    for (uint32_t i = heads_[slot]; i != kNone; i = ExtraAt(i).nextByTarget)
        if (At(i).targetGeneration == target.Generation()) return true;
    return false;
}

void TweenManager::Clear() {
    // Skips Unlink because every list is dropped at once when heads_ is refilled below. Records
    // already finished are not bumped or counted again.
    for (const uint32_t index : active_) {
        TweenRecord& r = At(index);
        TweenExtra& x = ExtraAt(index);
        if (r.state != TweenState::Finished) {
            r.state = TweenState::Finished;
            ++x.generation;
            ++finishedPending_;
        }
        x.prevByTarget = x.nextByTarget = x.killNext = kNone;
    }
    std::fill(heads_.begin(), heads_.end(), kNone);
    Compact();
}

// Components are targets in their own right, with their own lists, so killing the object's tweens
// alone would miss theirs.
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

private:
    bool listening_ = false;
};

// Declared ahead of the registration because initialisers within a file run top to bottom, so the
// object is constructed before it is registered.
TweenSystem tweenSystem;
const bool registered = (RegisterSubsystem(tweenSystem), true);
// The clocks and chunks survive a reset: tweens use only clock differences, and the grown pool is
// reused.
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Services, [] { TweenManager::Instance().Clear(); });

}  // namespace

}  // namespace engine
