// Starting and stopping tweens: values that move from where they are to a
// given end over a duration, advanced by the frame loop after the routines.
// Every tween is bound to a target (the Transform, Image, CanvasGroup or other
// object it acts on); Kill(target) stops all of them, and a destroyed target
// takes its tweens with it, without completing them. A tween reads its start
// values at its first step (after its delay), eases with OutQuad unless told
// otherwise (punches: Linear), runs in scaled time unless made unscaled, and
// writes its exact end value when it completes.
//
//     Tween::LocalMove(t, {0, -1, 0}, 0.2f);
//     Tween::MoveY(t, slot.y, time * 0.2f).SetEase(Ease::Linear).OnComplete([this] { Land(); });
//     Tween::LocalRotate(t, {0, 0, 180}, 0.2f).SetRelative().SetEase(Ease::Linear)
//         .SetLoops(-1, LoopType::Incremental);                  // endless spin
//     Tween::Float(*this, [this] { return _speedTemp; }, [this](float v) { _speedTemp = v; },
//                  speed, 1);
//     Tween::Fill(*bar, health / _startHealth, 0.1f);
//     Tween::Kill(gate.GetTransform(), true);                    // complete, then kill
//     Tween::PunchRotation(gate.GetTransform(), {15, 0, 0}, 0.2f, 0, 0);
//     Tween::Jump(t, {-6.3f, 0.5f, z}, 2, 1, 1).OnComplete([this] { _goForward = true; });
//
// Rotations tween Euler degrees (the engine's Y*X*Z order): to an absolute
// target they take the short way round each axis; relative ones add the
// given angles and may turn any amount. Punches and scales act on local
// values. Killing with completion leaves an endless tween where it is and
// runs no callback, since it has no end.
//
// Kill matches the exact target: a move is killed through its Transform, not
// through the Transform's scene object. Kill(target, true) completes the
// target's tweens oldest first; tweens that their callbacks start on the same
// target survive it. A tween started from a tween callback takes its first
// step in the next frame.
#pragma once

#include <functional>
#include <utility>

#include "engine/base/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenSetter.h"
#include "engine/tween/Tweener.h"

namespace engine {

class CanvasGroup;
class Image;
class Object;
class Transform;

class Tween {
public:
    static Tweener Move(Transform& t, const Vector3& to, float duration);
    static Tweener MoveX(Transform& t, float to, float duration);
    static Tweener MoveY(Transform& t, float to, float duration);
    static Tweener MoveZ(Transform& t, float to, float duration);
    static Tweener LocalMove(Transform& t, const Vector3& to, float duration);
    static Tweener LocalMoveX(Transform& t, float to, float duration);
    static Tweener LocalMoveY(Transform& t, float to, float duration);
    static Tweener LocalMoveZ(Transform& t, float to, float duration);

    // World rotation toward Euler degrees.
    static Tweener Rotate(Transform& t, const Vector3& euler, float duration);
    static Tweener LocalRotate(Transform& t, const Vector3& euler, float duration);

    static Tweener Scale(Transform& t, const Vector3& to, float duration);
    static Tweener Scale(Transform& t, float to, float duration);

    // A float reached through a getter (read once, at start) and a setter
    // (written every step), bound to `target` for Kill and lifetime. A setter
    // capturing up to two pointers is stored in the tween itself.
    template <class Getter, class Setter>
    static Tweener Float(Object& target, Getter&& getter, Setter&& setter, float to,
                         float duration) {
        FloatStart start =
            BeginFloat(target, std::function<float()>(std::forward<Getter>(getter)), to, duration);
        start.setter->Assign(std::forward<Setter>(setter), *start.overflow);
        return start.handle;
    }
    static Tweener Fill(Image& image, float to, float duration);
    static Tweener Fade(CanvasGroup& group, float to, float duration);

    // Swings the value toward start + punch and back, `vibrato` extra swings
    // per second, each shrinking; `elasticity` (0..1) is how far the swings
    // go past the start on the other side. Ends exactly at the start value.
    static Tweener PunchPosition(Transform& t, const Vector3& punch, float duration,
                                 int vibrato = 10, float elasticity = 1);
    static Tweener PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10,
                              float elasticity = 1);
    // `punch` in Euler degrees.
    static Tweener PunchRotation(Transform& t, const Vector3& punch, float duration,
                                 int vibrato = 10, float elasticity = 1);

    // Moves to `end` in `jumps` hops of height `power` along world up (the
    // parent's up for LocalJump); lands exactly on `end`.
    static Tweener Jump(Transform& t, const Vector3& end, float power, int jumps, float duration);
    static Tweener LocalJump(Transform& t, const Vector3& end, float power, int jumps,
                             float duration);

    // Kills every tween bound to `target` and returns how many; with
    // `complete`, finite ones first jump to their end and run their callback.
    static int Kill(const Object& target, bool complete = false);
    static bool IsTweening(const Object& target);
    static int ActiveCount();
    // Drops every tween without completing it.
    static void KillAll();

private:
    struct FloatStart {
        Tweener handle;
        TweenSetter* setter;
        std::function<void(float)>* overflow;
    };
    static FloatStart BeginFloat(Object& target, std::function<float()> getter, float to,
                                 float duration);
    static Tweener Field(Object& target, float* field, float to, float duration);
};

}  // namespace engine
