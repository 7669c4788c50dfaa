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

// One running routine. The tick reads only this record to decide whether a
// routine is due; the coroutine frame is touched only to resume it. Ids grow
// with every start, so the list, kept in start order, is also sorted by id.
struct Slot {
    Routine::Handle handle;  // null once ended
    Behaviour* owner = nullptr;
    uint64_t id = 0;
    uint64_t wakeFrame = 0;  // never resumed before this frame
    union {
        double wakeTime;
        const std::function<bool()>* predicate;
        const detail::TaskStateBase* task;
    };
    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    bool running = false;  // being resumed: whoever resumed it settles it
    bool stopped = false;  // stopped while running

    Slot() : wakeTime(0) {}
};

struct State {
    std::vector<Slot> slots;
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

Slot* Find(State& s, uint64_t id) {
    auto it = std::lower_bound(s.slots.begin(), s.slots.end(), id,
                               [](const Slot& slot, uint64_t key) { return slot.id < key; });
    return it != s.slots.end() && it->id == id ? &*it : nullptr;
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

// Ends a slot that is not running. The frame is destroyed last: destructors of
// its locals may start or stop routines, which may move the list.
void End(State& s, Slot& slot) {
    Routine::Handle h = slot.handle;
    Behaviour* owner = slot.owner;
    uint64_t id = slot.id;
    slot.handle = {};
    slot.stopped = true;
    ++s.dead;
    ForgetOwner(*owner, id);
    h.destroy();
}

void Kill(State& s, Slot& slot) {
    if (!slot.handle || slot.stopped) return;
    if (slot.running) {
        slot.stopped = true;
        return;
    }
    End(s, slot);
}

// Copies the wait the routine now suspends on into its slot.
void Arm(Slot& slot, const RoutineWait& w, uint64_t frame) {
    slot.kind = w.kind;
    slot.wakeFrame = frame + 1;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame:
            break;
        case RoutineWait::Kind::Scaled:
            slot.wakeTime = Time::time + w.seconds;
            break;
        case RoutineWait::Kind::Unscaled:
            slot.wakeTime = Time::unscaledTime + w.seconds;
            break;
        case RoutineWait::Kind::Until:
            slot.predicate = w.predicate;
            break;
        case RoutineWait::Kind::Task:
            slot.task = w.task;
            break;
    }
}

// Resumes slot `index` and settles it: armed with its next wait, or ended.
void Resume(State& s, size_t index) {
    Routine::Handle h = s.slots[index].handle;
    s.slots[index].running = true;
    h.resume();
    // The list may have grown (and moved) while the routine ran.
    Slot& slot = s.slots[index];
    slot.running = false;
    if (slot.stopped || h.done()) {
        slot.stopped = false;
        End(s, slot);
        return;
    }
    Arm(slot, h.promise().wait, Time::frameCount);
}

bool PredicateHolds(State& s, size_t index) {
    const std::function<bool()>* p = s.slots[index].predicate;
    try {
        return p && *p && (*p)();
    } catch (...) {
        Log::Exception(std::current_exception());
        Kill(s, s.slots[index]);
        return false;
    }
}

void Compact(State& s) {
    std::erase_if(s.slots, [](const Slot& slot) { return !slot.handle; });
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
    Slot slot;
    slot.handle = h;
    slot.owner = &owner;
    slot.id = s.nextId++;
    s.slots.push_back(slot);
    RoutineOwnerAccess::Ids(owner).push_back(slot.id);
    Resume(s, s.slots.size() - 1);
    return RoutineHandle{slot.id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto& s = state();
    if (Slot* slot = Find(s, handle.id)) Kill(s, *slot);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    auto& s = state();
    // Killing a slot that is not running removes its id from the owner's list.
    for (size_t i = RoutineOwnerAccess::Ids(owner).size(); i-- > 0;) {
        if (i >= RoutineOwnerAccess::Ids(owner).size()) continue;
        if (Slot* slot = Find(s, RoutineOwnerAccess::Ids(owner)[i])) Kill(s, *slot);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    Slot* slot = Find(state(), handle.id);
    return slot && slot->handle && !slot->stopped;
}

void RoutineScheduler::Tick() {
    auto& s = state();
    // Routines started during the tick wait for the next one.
    const size_t count = s.slots.size();
    const uint64_t frame = Time::frameCount;
    const double time = Time::time;
    const double unscaled = Time::unscaledTime;
    for (size_t i = 0; i < count; ++i) {
        const Slot& slot = s.slots[i];
        if (!slot.handle || slot.stopped || frame < slot.wakeFrame) continue;
        switch (slot.kind) {
            case RoutineWait::Kind::NextFrame:
                break;
            case RoutineWait::Kind::Scaled:
                if (time < slot.wakeTime) continue;
                break;
            case RoutineWait::Kind::Unscaled:
                if (unscaled < slot.wakeTime) continue;
                break;
            case RoutineWait::Kind::Until:
                if (!PredicateHolds(s, i)) continue;
                break;
            case RoutineWait::Kind::Task:
                if (!slot.task->IsDone()) continue;
                break;
        }
        Resume(s, i);
    }
    // Ended slots are skipped until they make up a good share of the list.
    if (s.dead > 64 && s.dead * 4 > s.slots.size()) Compact(s);
}

size_t RoutineScheduler::Count() {
    size_t n = 0;
    for (auto& slot : state().slots)
        if (slot.handle && !slot.stopped) ++n;
    return n;
}

void RoutineScheduler::Reset() {
    auto& s = state();
    // Frames are destroyed after the list is emptied: their locals' destructors
    // must not find half-ended slots.
    std::vector<Slot> slots;
    slots.swap(s.slots);
    s.dead = 0;
    for (auto& slot : slots)
        if (slot.handle) RoutineOwnerAccess::Ids(*slot.owner).clear();
    for (auto& slot : slots)
        if (slot.handle && !slot.running) slot.handle.destroy();
}

}  // namespace engine
