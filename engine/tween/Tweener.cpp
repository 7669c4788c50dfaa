/*
 * Forwards each call on a handle to the TweenManager's record for it. Find must match both index
 * and generation; when it returns null the call changes nothing, and a setter still returns the
 * handle so a chain goes on. Extra takes the index alone, so it is reached only after Find has
 * succeeded.
 */
#include "engine/tween/Tweener.h"

#include "engine/tween/TweenManager.h"

namespace engine {

Tweener Tweener::SetEase(Ease ease) const {
    if (TweenRecord* r = TweenManager::Instance().Find(index_, generation_)) r->ease = ease;
    return *this;
}

Tweener Tweener::SetDelay(float seconds) const {
    TweenManager& m = TweenManager::Instance();
    TweenRecord* r = m.Find(index_, generation_);
    // A negative or NaN delay fails the comparison and is stored as 0.
    if (r && !r->started) m.Extra(index_).delay = seconds > 0 ? seconds : 0.0f;
    return *this;
}

Tweener Tweener::SetLoops(int loops, LoopType type) const {
    TweenManager& m = TweenManager::Instance();
    if (TweenRecord* r = m.Find(index_, generation_)) {
        TweenExtra& x = m.Extra(index_);
        x.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        // Endless play keeps just the parity of the completed count: 5 becomes 1, 4 becomes 0. The
        // direction set below needs no more.
        if (x.loops < 0) x.completedLoops &= 1;
        r->loopType = type;
        // An odd number of completed loops means the current Yoyo loop runs backward.
        r->backward = type == LoopType::Yoyo && (x.completedLoops & 1);
    }
    return *this;
}

Tweener Tweener::SetRelative(bool relative) const {
    TweenRecord* r = TweenManager::Instance().Find(index_, generation_);
    if (r && !r->started) r->relative = relative;
    return *this;
}

Tweener Tweener::SetUnscaled(bool unscaled) const {
    if (TweenRecord* r = TweenManager::Instance().Find(index_, generation_)) r->unscaled = unscaled;
    return *this;
}

Tweener Tweener::OnComplete(std::function<void()> callback) const {
    TweenManager& m = TweenManager::Instance();
    if (m.Find(index_, generation_)) m.Extra(index_).onComplete = std::move(callback);
    return *this;
}

Tweener Tweener::OnUpdate(std::function<void()> callback) const {
    TweenManager& m = TweenManager::Instance();
    if (TweenRecord* r = m.Find(index_, generation_)) {
        // Read before the move below, which leaves the callback's content unspecified.
        r->hasOnUpdate = static_cast<bool>(callback);
        m.Extra(index_).onUpdate = std::move(callback);
    }
    return *this;
}

bool Tweener::IsActive() const {
    return TweenManager::Instance().Find(index_, generation_) != nullptr;
}

void Tweener::Kill(bool complete) const {
    TweenManager& m = TweenManager::Instance();
    if (m.Find(index_, generation_)) m.Kill(index_, complete);
}

}  // namespace engine
