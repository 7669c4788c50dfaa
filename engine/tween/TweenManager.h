// The pool and the clock of all tweens. Records live in fixed-size chunks that
// never move, reused through a free list, so starting a tween allocates
// nothing once the pool has grown to the game's peak. Active records are kept
// in creation order, which is also the order they write in a frame: of two
// tweens on the same value, the newer one wins. Each target's tweens form a
// list threaded through the records, so Kill(target) and the destroy hook
// touch only that target's tweens.
//
// The frame loop advances the manager after the routines (a Subsystem in
// TweenManager.cpp); a tween killed mid-frame stays in its record, inert,
// until the end of that pass, so callbacks may start, kill or complete tweens
// at any time. Game code uses Tween and Tweener, not this class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/TweenRecord.h"
#include "engine/tween/Tweener.h"

namespace engine {

class SceneObject;

class TweenManager {
public:
    static TweenManager& Instance();

    // A new record bound to `target`, waiting for its first step. The caller
    // fills in the kind's values right away.
    uint32_t Create(TweenKind kind, const Object& target, void* subject, float duration);
    // The record of a handle, or null once the tween has finished.
    TweenRecord* Find(uint32_t index, uint32_t generation);
    TweenRecord& Record(uint32_t index) { return At(index); }
    TweenExtra& Extra(uint32_t index) { return ExtraAt(index); }
    // The handle of a live record.
    Tweener Handle(uint32_t index) { return Tweener(index, ExtraAt(index).generation); }

    // One frame: every active tween moves by its frame delta, scaled or not.
    void Advance(float scaledDelta, float unscaledDelta);

    // Kills every tween of `target`; with `complete`, each finite one first
    // jumps to its final value and runs its completion callback. Returns how
    // many were killed.
    int Kill(const Object& target, bool complete);
    void Kill(uint32_t index, bool complete);
    // Moves a tween between the scaled and the unscaled clock, keeping its
    // progress.
    void SetUnscaled(uint32_t index, bool unscaled);
    bool IsTweening(const Object& target) const;
    size_t ActiveCount() const { return active_.size() - finishedPending_; }
    // Drops every tween without completing it (engine reset).
    void Clear();
    // Kills, without completing, the tweens of an object and of each of its
    // components; called as the object is destroyed.
    void KillObject(SceneObject& object);

private:
    static constexpr uint32_t kChunkBits = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        TweenRecord records[kChunkSize];
        TweenExtra extras[kChunkSize];
    };

    TweenRecord& At(uint32_t i) { return chunks_[i >> kChunkBits]->records[i & (kChunkSize - 1)]; }
    const TweenRecord& At(uint32_t i) const {
        return chunks_[i >> kChunkBits]->records[i & (kChunkSize - 1)];
    }
    TweenExtra& ExtraAt(uint32_t i) {
        return chunks_[i >> kChunkBits]->extras[i & (kChunkSize - 1)];
    }
    const TweenExtra& ExtraAt(uint32_t i) const {
        return chunks_[i >> kChunkBits]->extras[i & (kChunkSize - 1)];
    }

    void Grow();
    void Link(uint32_t index);
    void Unlink(uint32_t index);
    // Marks a record finished: unlinked from its target, inert, handles dead.
    void Finish(uint32_t index);
    // Final value and callbacks of a record just finished; endless tweens
    // and tweens of dead targets stay where they are, without callbacks.
    void RunCompletion(uint32_t index);
    void Step(uint32_t index, float delta);
    double Clock(const TweenRecord& r) const { return r.unscaled ? unscaledClock_ : scaledClock_; }
    void Startup(uint32_t index);
    void ApplyFinal(uint32_t index);
    void InvokeUpdate(uint32_t index);
    void Compact();

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;
    std::vector<uint32_t> heads_;  // per object slot: newest tween of that target
    size_t finishedPending_ = 0;
    // Seconds of scaled and unscaled time the manager has advanced.
    double scaledClock_ = 0;
    double unscaledClock_ = 0;
};

}  // namespace engine
