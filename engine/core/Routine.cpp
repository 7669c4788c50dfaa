#include "engine/core/Routine.h"

#include <exception>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace engine {

namespace {

// Kept small: the tick walks every entry each frame. The owner pointer needs
// no weak handle because an owner stops all its routines before it is freed.
struct Entry {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    uint64_t wakeFrame = 0;  // never resumed before this frame
    double wakeTime = 0;
    uint32_t id = 0;
    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    bool running = false;
    bool stopped = false;
};

struct State {
    std::vector<Entry> entries;
    uint32_t nextId = 1;
    size_t deadCount = 0;
};

State& state() {
    static State s;
    return s;
}

// Copies the wait into the entry, so checking it needs no trip into the
// coroutine frame.
void Arm(Entry& e) {
    const RoutineWait& w = e.handle.promise().wait;
    e.kind = w.kind;
    e.wakeFrame = Time::frameCount + 1;
    switch (w.kind) {
        case RoutineWait::Kind::Scaled: e.wakeTime = Time::time + w.seconds; break;
        case RoutineWait::Kind::Unscaled: e.wakeTime = Time::unscaledTime + w.seconds; break;
        default: e.wakeTime = 0; break;
    }
}

bool Due(const Entry& e, uint64_t frame) {
    if (frame < e.wakeFrame) return false;
    switch (e.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::Scaled: return Time::time >= e.wakeTime;
        case RoutineWait::Kind::Unscaled: return Time::unscaledTime >= e.wakeTime;
        case RoutineWait::Kind::Until: {
            const RoutineWait& w = e.handle.promise().wait;
            return w.predicate && *w.predicate && (*w.predicate)();
        }
    }
    return false;
}

void Kill(Entry& e) {
    if (!e.handle) return;
    if (e.running) {  // destroyed by whoever resumed it, once it suspends
        e.stopped = true;
        return;
    }
    e.handle.destroy();
    e.handle = {};
    e.stopped = true;
    e.owner->routineCount_--;
    ++state().deadCount;
}

// Resumes entry `index` and settles it; returns false if it ended.
void Resume(State& s, size_t index) {
    Routine::Handle h = s.entries[index].handle;
    s.entries[index].running = true;
    h.resume();
    // The vector may have grown while the routine ran.
    Entry& e = s.entries[index];
    e.running = false;
    if (e.stopped || h.done()) {
        Kill(e);
        return;
    }
    Arm(e);
}

}  // namespace

void Routine::promise_type::unhandled_exception() { Log::Exception(std::current_exception()); }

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
    uint32_t id = s.nextId++;
    if (s.nextId == 0) s.nextId = 1;
    Entry entry;
    entry.handle = h;
    entry.owner = &owner;
    entry.id = id;
    s.entries.push_back(entry);
    owner.routineCount_++;
    Resume(s, s.entries.size() - 1);
    return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : state().entries)
        if (e.id == handle.id && e.handle) {
            Kill(e);
            return;
        }
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& e : state().entries)
        if (e.owner == &owner && e.handle) Kill(e);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
    for (auto& e : state().entries)
        if (e.id == handle.id) return e.handle && !e.stopped;
    return false;
}

void RoutineScheduler::Tick() {
    auto& s = state();
    const size_t count = s.entries.size();
    const uint64_t frame = Time::frameCount;
    for (size_t i = 0; i < count; ++i) {
        // Owners stop their routines when they are deactivated or destroyed,
        // so every entry still here has a live owner.
        Entry& e = s.entries[i];
        if (e.handle && !e.stopped && Due(e, frame)) Resume(s, i);
    }
    // Compact ended entries once they make up a good share of the list.
    if (s.deadCount > 64 && s.deadCount * 4 > s.entries.size()) {
        std::vector<Entry> live;
        live.reserve(s.entries.size() - s.deadCount);
        for (auto& e : s.entries)
            if (e.handle) live.push_back(std::move(e));
        s.entries.swap(live);
        s.deadCount = 0;
    }
}

size_t RoutineScheduler::Count() {
    size_t n = 0;
    for (auto& e : state().entries)
        if (e.handle && !e.stopped) ++n;
    return n;
}

void RoutineScheduler::Reset() {
    auto& s = state();
    for (auto& e : s.entries)
        if (e.handle && !e.running) {
            e.handle.destroy();
            e.owner->routineCount_ = 0;
        }
    s.entries.clear();
    s.deadCount = 0;
}

}  // namespace engine
