// A handle to one running tween, returned by every Tween factory. It is two
// integers, cheap to copy and keep in a component field; once the tween has
// completed or been killed the handle reads inactive and every call on it
// does nothing. The setters return the handle, so a tween is configured in
// the statement that starts it:
//
//     punch = Tween::PunchScale(t, {0, 0, 1}, 0.5f, 2, 1).OnComplete([this] { Open(); });
//
// Settings take effect when given before the tween's first step (its start
// values are read then); ease, loops and callbacks may also change later.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class Tweener {
public:
    Tweener() = default;

    Tweener SetEase(Ease ease) const;
    // Seconds to wait before starting; the start values are read after it.
    Tweener SetDelay(float seconds) const;
    // `loops` plays in total (1 by default, 0 counts as 1); any negative
    // value plays forever.
    Tweener SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The given value is a change added to the start value instead of the
    // end value (for rotations: Euler degrees added to the current angles).
    Tweener SetRelative(bool relative = true) const;
    // Advance with unscaled time, so the tween runs while timeScale is 0.
    Tweener SetUnscaled(bool unscaled = true) const;
    // Runs once, after the final value has been written. Captures of up to
    // two pointers are stored without a heap allocation.
    Tweener OnComplete(std::function<void()> callback) const;
    // Runs after every step that wrote a value, the final one included.
    Tweener OnUpdate(std::function<void()> callback) const;

    // True until the tween completes or is killed (also during its delay).
    bool IsActive() const;
    // Stops the tween; with `complete`, a finite tween first jumps to its
    // final value and runs its completion callback.
    void Kill(bool complete = false) const;

    bool operator==(const Tweener&) const = default;

private:
    friend class TweenManager;
    Tweener(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // records start at 1, so a default handle is inactive
};

}  // namespace engine
