#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Time.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace engine {

struct RoutineOwnerAccess {
    static std::vector<uint64_t>& Ids(Behaviour& owner) { return owner.routineIds_; }
};

namespace {

using detail::RoutineSlot;
using detail::RoutineState;
using detail::RoutineWake;

// Who owns a slot's routine, apart from the slots the per-frame pass reads.
// Ids grow with every start, so the lists, kept in start order, are also
// sorted by id.
struct SlotOwner {
    Behaviour* owner;
    uint64_t id;
};

// A routine started since the last routine pass, and the frame it started in.
struct FreshStart {
    uint64_t id;
    uint64_t frame;
};

// A routine being resumed as it starts, innermost first: a routine may start
// another, which runs at once, inside it.
struct Resuming {
    size_t index;
    Resuming* outer;
};

// Lists side by side, one entry per routine: the slots the pass reads, their
// kinds and flags, the wake conditions of waits other than the next frame, and
// the owners.
struct State {
    std::vector<RoutineSlot> slots;
    std::vector<RoutineState> states;
    std::vector<RoutineWake> wakes;
    std::vector<SlotOwner> owners;
    std::vector<FreshStart> fresh;
    size_t passing = SIZE_MAX;     // the slot the routine pass is resuming
    Resuming* resuming = nullptr;  // routines resumed as they start
    uint64_t nextId = 1;
    size_t dead = 0;  // ended slots not yet compacted away
};

// Never destroyed: components freed by the program's static destructors
// still stop their routines here.
State& state() {
    static State& s = *new State;
    return s;
}

// Owners stop their routines when they are deactivated or destroyed (and a
// Behaviour that is freed stops its own), so the scheduler outlives them all;
// what is left at reset is the routines of objects that still exist.
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Work, [] { RoutineScheduler::Reset(); });

// Keeps the slot's tag in step with its state.
void SetFlags(State& s, size_t index, uint8_t flags) {
    s.states[index].flags = flags;
    s.slots[index].SetTag(flags ? RoutineSlot::kFlagged
                                : static_cast<uintptr_t>(s.states[index].kind));
}

// The slot of a routine that has not ended, or SIZE_MAX.
size_t Find(const State& s, uint64_t id) {
    auto it = std::lower_bound(s.owners.begin(), s.owners.end(), id,
                               [](const SlotOwner& o, uint64_t key) { return o.id < key; });
    if (it == s.owners.end() || it->id != id) return SIZE_MAX;
    const auto index = static_cast<size_t>(it - s.owners.begin());
    return s.states[index].flags & detail::kRoutineDead ? SIZE_MAX : index;
}

void ForgetOwner(Behaviour& owner, uint64_t id) {
    auto& ids = RoutineOwnerAccess::Ids(owner);
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) {
            ids[i] = ids.back();
            ids.pop_back();
            return;
        }
}

// Ends a slot that is not being resumed. The frame is destroyed last:
// destructors of its locals may start or stop routines, which may move the
// lists.
void End(State& s, size_t index) {
    std::coroutine_handle<> h = s.slots[index].Handle();
    s.slots[index].word = RoutineSlot::kFlagged;
    s.states[index].flags = detail::kRoutineDead;
    ++s.dead;
    ForgetOwner(*s.owners[index].owner, s.owners[index].id);
    h.destroy();
}

bool IsResuming(const State& s, size_t index) {
    if (index == s.passing) return true;
    for (const Resuming* r = s.resuming; r; r = r->outer)
        if (r->index == index) return true;
    return false;
}

void Kill(State& s, size_t index) {
    const uint8_t flags = s.states[index].flags;
    if (flags & (detail::kRoutineDead | detail::kRoutineStopped)) return;
    // Whoever resumed it ends it once it is back.
    if (IsResuming(s, index)) {
        SetFlags(s, index, flags | detail::kRoutineStopped);
        return;
    }
    End(s, index);
}

// Takes what a routine reported as it suspended into its slot; one that
// ended, or was stopped while it ran, ends. The lists may have grown (and
// moved) while it ran.
[[gnu::noinline]] void Rearm(State& s, size_t index, uint8_t armed) {
    detail::routineArmed = 0;
    RoutineState& st = s.states[index];
    if (armed == detail::kRoutineArmedDone) {
        st.flags |= detail::kRoutineDone;
    } else {
        st.kind = static_cast<RoutineWait::Kind>(armed);
        if (st.kind != RoutineWait::Kind::NextFrame) s.wakes[index] = detail::routineArmedWake;
    }
    if ((st.flags & ~detail::kRoutineFresh) != 0) {
        End(s, index);
        return;
    }
    SetFlags(s, index, st.flags);
}

// After each resume. The common case, a routine that waited for the next
// frame and waits for it again, leaves its slot as it is.
inline void Settle(State& s, size_t index) {
    const uint8_t armed = detail::routineArmed;
    if ((s.slots[index].Tag() | armed) == 0) return;
    Rearm(s, index, armed);
}

bool PredicateHolds(State& s, size_t index) {
    const std::function<bool()>* p = s.wakes[index].predicate;
    try {
        return p && *p && (*p)();
    } catch (...) {
        Log::Exception(std::current_exception());
        Kill(s, index);
        return false;
    }
}

// Whether the wait of a slot with a tag (any wait but the next frame, an
// ended slot, a routine started this frame) is over.
[[gnu::noinline]] bool IsDue(State& s, size_t index, uintptr_t tag, double time, double unscaled) {
    switch (static_cast<RoutineWait::Kind>(tag)) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::Scaled:
            return time >= s.wakes[index].time;
        case RoutineWait::Kind::Unscaled:
            return unscaled >= s.wakes[index].time;
        case RoutineWait::Kind::Until: {
            // While its condition runs the routine counts as being resumed,
            // so a stop from inside the condition (or a failure) does not
            // free the frame the condition lives in; it ends here instead.
            // No other routine counts as being resumed meanwhile.
            s.passing = index;
            const bool holds = PredicateHolds(s, index);
            s.passing = SIZE_MAX;
            if (s.states[index].flags & detail::kRoutineStopped) {
                End(s, index);
                return false;
            }
            return holds;
        }
        case RoutineWait::Kind::Task:
            return s.wakes[index].task->IsDone();
    }
    return false;  // flagged: ended, or started this frame
}

// Routines started in an earlier frame take part in this frame's pass.
void ReleaseFresh(State& s, uint64_t frame) {
    size_t kept = 0;
    for (const FreshStart& f : s.fresh) {
        if (f.frame == frame) {
            s.fresh[kept++] = f;
            continue;
        }
        if (size_t index = Find(s, f.id); index != SIZE_MAX)
            SetFlags(s, index,
                     static_cast<uint8_t>(s.states[index].flags & ~detail::kRoutineFresh));
    }
    s.fresh.resize(kept);
}

// Drops ended slots; each routine that moves learns its new place.
void Compact(State& s) {
    size_t kept = 0;
    for (size_t i = 0; i < s.slots.size(); ++i) {
        if (s.states[i].flags & detail::kRoutineDead) continue;
        if (kept != i) {
            s.slots[kept] = s.slots[i];
            s.states[kept] = s.states[i];
            s.wakes[kept] = s.wakes[i];
            s.owners[kept] = s.owners[i];
        }
        ++kept;
    }
    s.slots.resize(kept);
    s.states.resize(kept);
    s.wakes.resize(kept);
    s.owners.resize(kept);
    s.dead = 0;
}

}  // namespace

void Routine::promise_type::unhandled_exception() {
    Log::Exception(std::current_exception());
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Behaviour& owner) {
    auto& s = state();
    Routine::Handle h = routine.Release();
    if (!h) return {};
    // A routine started on an inactive object does not run.
    if (!owner.Owner().IsActiveInHierarchy()) {
        Log::Error("Routine could not be started: object \"" + owner.GetName() + "\" is inactive");
        h.destroy();
        return {};
    }
    const uint64_t id = s.nextId++;
    const size_t index = s.slots.size();
    s.slots.push_back({reinterpret_cast<uintptr_t>(h.address()) | RoutineSlot::kFlagged});
    s.states.push_back({RoutineWait::Kind::NextFrame, detail::kRoutineFresh});
    s.wakes.push_back({0.0});
    s.owners.push_back({&owner, id});
    s.fresh.push_back({id, Time::frameCount});
    RoutineOwnerAccess::Ids(owner).push_back(id);
    // It runs at once, up to its first wait, inside whatever started it.
    Resuming me{index, s.resuming};
    s.resuming = &me;
    h.resume();
    s.resuming = me.outer;
    Settle(s, index);
    return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto& s = state();
    if (size_t index = Find(s, handle.id); index != SIZE_MAX) Kill(s, index);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    auto& s = state();
    // Killing a slot that is not running removes its id from the owner's list.
    for (size_t i = RoutineOwnerAccess::Ids(owner).size(); i-- > 0;) {
        if (i >= RoutineOwnerAccess::Ids(owner).size()) continue;
        if (size_t index = Find(s, RoutineOwnerAccess::Ids(owner)[i]); index != SIZE_MAX)
            Kill(s, index);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    auto& s = state();
    const size_t index = Find(s, handle.id);
    return index != SIZE_MAX && !(s.states[index].flags & detail::kRoutineStopped);
}

void RoutineScheduler::Tick() {
    auto& s = state();
    if (!s.fresh.empty()) ReleaseFresh(s, Time::frameCount);
    // Routines started during the pass wait for the next one; one that began
    // a wait during the pass has been passed already, so no wait ends in the
    // frame it began. The pass runs once per frame.
    const size_t count = s.slots.size();
    const double time = Time::time;
    const double unscaled = Time::unscaledTime;
    // The loop is laid out for the common case, a routine waiting for the
    // next frame: one test of its tag, the resume, one test of what it armed,
    // and no branch taken but the loop's own. Other waits, ended slots and
    // routines started this frame carry a tag and are handled out of line.
    for (size_t i = 0; i < count; ++i) {
        const uintptr_t word = s.slots[i].word;
        if ((word & RoutineSlot::kTagBits) != 0) [[unlikely]] {
            if (!IsDue(s, i, word & RoutineSlot::kTagBits, time, unscaled)) continue;
        }
        s.passing = i;
        std::coroutine_handle<>::from_address(
            reinterpret_cast<void*>(word & ~RoutineSlot::kTagBits))
            .resume();
        const uint8_t armed = detail::routineArmed;
        if ((s.slots[i].Tag() | armed) != 0) [[unlikely]]
            Rearm(s, i, armed);
    }
    s.passing = SIZE_MAX;
    // Ended slots are skipped until they make up a good share of the list.
    if (s.dead > 64 && s.dead * 4 > s.slots.size()) Compact(s);
}

size_t RoutineScheduler::Count() {
    size_t n = 0;
    for (const RoutineState& st : state().states)
        if (!(st.flags & (detail::kRoutineDead | detail::kRoutineStopped))) ++n;
    return n;
}

void RoutineScheduler::Reset() {
    auto& s = state();
    // Frames are destroyed after the lists are emptied: their locals'
    // destructors must not find half-ended slots.
    std::vector<RoutineSlot> slots;
    std::vector<SlotOwner> owners;
    slots.swap(s.slots);
    owners.swap(s.owners);
    s.states.clear();
    s.wakes.clear();
    s.fresh.clear();
    s.dead = 0;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Handle()) RoutineOwnerAccess::Ids(*owners[i].owner).clear();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].Handle() && !IsResuming(s, i)) slots[i].Handle().destroy();
}

}  // namespace engine
