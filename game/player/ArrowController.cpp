/*
 * Flies an arrow along z, gives it damage and range when it is enabled, and guides it into a slot
 * on request. Player and soldier arrows travel toward +z and enemy arrows toward -z, each until it
 * passes _killZPos. FixedUpdate stretches the collider over the distance covered since the last
 * step, so fast arrows do not skip targets. The two SetArrowTo methods replace free flight with
 * chained tweens that end in a landing method, which snaps the arrow to its slot.
 */
#include "game/player/ArrowController.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/level/QuiverCollectableController.h"
#include "game/player/PowerLevel.h"

namespace Arvelle::core {

using engine::Ease;
using engine::Tween;
using engine::Vector3;

void ArrowController::Describe(engine::Fields<ArrowController>& f) {
    ARVELLE_FIELDS(f, arrowspeed, _enemyArrow, _soldierArrow, _soldierArrowLevel, _arrowList,
                   _arrowParticalSimple, _arrowParticalFire, _hitObje, _hitQuiver, _ArrowThrow,
                   time, arrowDamage, range, _killZPos, _dontDestroy);
}

ArrowController::ArrowController() {
    ProfileHooksAs("ArrowController");
}

namespace {
// Without a stat manager this is 0, which leaves arrows with no range and no speed bonus.
float TotalStat(StatType type) {
    PlayerStatManager* stats = PlayerStatManager::Instance();
    return stats ? stats->GetTotalStatValue(type) : 0.0f;
}
}  // namespace

// Returns the arrow only while it can still hit. Receivers destroy an arrow when it strikes; an
// arrow already waiting for destruction gives null, so one that touches two targets counts for the
// first alone.
ArrowController* ArrowController::Struck(const engine::Collider& other, const char* tag) {
    engine::SceneObject& object = other.Owner();
    if (!object.CompareTag(tag) || object.IsDestroyPending() || !object.IsActiveInHierarchy())
        return nullptr;
    return object.GetComponent<ArrowController>();
}

void ArrowController::Awake() {
    // Keeps the authored box as the baseline. FixedUpdate rebuilds the box from it each time;
    // growing the current box instead would add up step after step.
    if (auto* box = GetComponent<engine::BoxCollider>()) {
        _sweepBox = box;
        _boxCenter = box->center;
        _boxSize = box->size;
    }
}

void ArrowController::OnEnable() {
    engine::Transform& t = GetTransform();
    // Starts the sweep at the spawn point, so the first physics step does not stretch the box from
    // some earlier position.
    _lastStepPosition = t.Position();
    range = TotalStat(StatType::ATTACK_RANGE) * 12;

    // Endless spin about the flight axis; each loop goes on from the last.
    Tween::Rotate(t, {0, 0, 180}, 0.2f)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);

    // Enemy arrows leave here with their authored damage, and without a model choice or a sound
    // source.
    if (_enemyArrow) {
        _killZPos = t.Position().z - range;
        return;
    }

    const int saved = GameSave::Instance() ? GameSave::Instance()->GetPowerLevel() : 0;
    if (!_arrowList.empty()) {
        const int model = PowerLevel::Clamp(saved, _arrowList.size());
        if (auto* m = _arrowList[static_cast<size_t>(model)].Get()) m->SetActive(true);
    }
    _killZPos = t.Position().z + range;

    PlayerStatManager* stats = PlayerStatManager::Instance();
    if (_soldierArrow) {
        arrowDamage = stats ? stats->GetSoldierDamage(_soldierArrowLevel) : 0.0f;
    } else {
        arrowDamage = stats ? stats->GetDamage(PowerLevel::ForDamage(saved, *stats)) : 0.0f;
        GameManager* manager = GameManager::Instance();
        if (manager && manager->shotState() == ShotState::PowerShot) {
            if (auto* fire = _arrowParticalFire.Get()) fire->SetActive(true);
            // Only the player's own arrows get the power shot bonus: a damage of 3 becomes 15,
            // while a soldier's arrow stays as looked up.
            arrowDamage *= 5;
        } else if (auto* simple = _arrowParticalSimple.Get()) {
            simple->SetActive(true);
        }
    }

    _arrowThrowSound = GetComponent<engine::AudioSource>();
    PlaySound(_ArrowThrow.Get());
}

// Runs before every physics step: the box then covers the way from the
// arrow's position at the previous step to where it is now.
void ArrowController::FixedUpdate() {
    engine::BoxCollider* box = _sweepBox.Get();
    if (!box) return;
    engine::Transform& t = GetTransform();
    const Vector3 now = t.Position();
    // The vector points from the arrow back to its previous position, in the arrow's own axes.
    Vector3 back = t.InverseTransformDirection(_lastStepPosition - now);
    _lastStepPosition = now;
    const Vector3 scale = t.LossyScale();
    // Box sizes are in unscaled local units, so the world distance is divided by the scale; an
    // axis with almost no scale gets 0 instead of a division by zero.
    for (int i = 0; i < 3; ++i) back[i] = std::abs(scale[i]) > 1e-6f ? back[i] / scale[i] : 0.0f;
    // Half the way back for the centre and the full way for the size keep the front face in place.
    // For an unrotated, unscaled arrow that moved 2 along z, a box of depth 1 gets centre -1 and
    // depth 3, spanning -2.5 to 0.5.
    box->center = _boxCenter + back * 0.5f;
    box->size = _boxSize + glm::abs(back);
}

void ArrowController::Update() {
    engine::Transform& t = GetTransform();
    const float dt = engine::Time::deltaTime;
    if (_enemyArrow) {
        t.Translate(Vector3(0, 0, -1) * (dt * arrowspeed), true);
        if (t.Position().z <= _killZPos) engine::Destroy(Owner());
        return;
    }
    // _dontDestroy exempts arrows bound for a quiver, which must remain there after their range
    // would have ended.
    if (t.Position().z >= _killZPos && !_dontDestroy) engine::Destroy(Owner());
    // The stat term applies even after a guided flight set arrowspeed to 0.
    const float speed = arrowspeed + 0.4f * TotalStat(StatType::ATTACK_SPEED);
    t.Translate(Vector3(0, 0, 1) * (dt * speed), true);
}

void ArrowController::PlaySound(engine::AudioClip* clip) {
    // There is one source per arrow, so a landing sound cuts off the throw sound.
    if (_enemyArrow) return;
    engine::AudioSource* source = _arrowThrowSound.Get();
    if (!source) return;
    source->Stop();
    source->clip = clip;
    source->Play();
}

void ArrowController::PlaceAtSlot() {
    // The slot may have moved during the flight, so its position is read again; if the slot is
    // gone, the last known position serves.
    if (engine::Transform* slot = _slot.Get()) _slotPosition = slot->Position();
    GetTransform().SetPosition(_slotPosition);
}

void ArrowController::SetArrowToPlank(engine::Transform& newpos) {
    engine::Transform& t = GetTransform();
    // Ends the endless spin and any earlier movement, which would otherwise compete with the
    // tweens below.
    Tween::Kill(t);
    arrowspeed = 0;
    _slot = &newpos;
    _slotPosition = newpos.Position();
    const Vector3 slot = _slotPosition;
    Tween::MoveY(t, slot.y - 0.2f, time * 0.2f).SetEase(Ease::Linear).OnComplete([this] {
        engine::Transform& tr = GetTransform();
        Tween::Scale(tr, 1.2f, time * 0.8f);
        // The height is the same as in the first leg, so this leg mainly holds the arrow level and
        // times the landing. With time at 0.5 the legs last 0.1 s and 0.4 s, together as long as
        // the z movement.
        Tween::MoveY(tr, _slotPosition.y - 0.2f, time * 0.8f)
            .SetEase(Ease::Linear)
            .OnComplete([this] { LandInPlank(); });
    });
    Tween::MoveZ(t, slot.z, time);
    Tween::MoveX(t, slot.x, 0.1f);
}

void ArrowController::LandInPlank() {
    if (engine::Transform* parent = GetTransform().GetParent())
        Tween::PunchScale(*parent, {0.2f, 0, 0.2f}, 0.2f, 1, 1);
    PlaySound(_hitObje.Get());
    // Lifts the arrow the last 0.2 up to the slot and makes up for any movement of the slot since
    // launch.
    PlaceAtSlot();
    engine::Haptics::Play(engine::HapticPreset::SoftImpact);
}

void ArrowController::SetArrowToQuivery(engine::Transform& newpos, bool _fixed, bool simple) {
    engine::Transform& t = GetTransform();
    Tween::Kill(t);
    arrowspeed = 0;
    _dontDestroy = true;
    _slot = &newpos;
    _slotPosition = newpos.Position();
    const Vector3 slot = _slotPosition;

    // _fixed is captured by value because the callback runs long after this method has returned.
    auto second = [this, _fixed] {
        engine::Transform& tr = GetTransform();
        Tween::Scale(tr, 1.2f, time * 0.8f);
        Tween::MoveY(tr, _slotPosition.y, time * 0.8f)
            .SetEase(Ease::Linear)
            .OnComplete([this, _fixed] { LandInQuiver(_fixed); });
    };
    if (simple) {
        // The simple flight goes straight to the slot's height and stays level during the second
        // leg.
        Tween::MoveY(t, slot.y, time * 0.2f).SetEase(Ease::Linear).OnComplete(second);
    } else {
        StartRoutine(Tumble());
        // Up first, so the arrow comes down into the quiver in an arc.
        Tween::MoveY(t, slot.y + 3, time * 0.2f).SetEase(Ease::Linear).OnComplete(second);
    }
    Tween::MoveZ(t, slot.z, time);
    Tween::MoveX(t, slot.x, 0.1f);
}

void ArrowController::LandInQuiver(bool fixedSlot) {
    engine::Transform* parent = GetTransform().GetParent();
    if (fixedSlot) {
        if (parent) Tween::PunchScale(*parent, {0.2f, 0, 0.2f}, 0.2f, 1, 1);
    } else if (!GetComponent<engine::Rigidbody>()) {
        Owner().AddComponent<engine::Rigidbody>();
    }
    PlaceAtSlot();
    PlaySound(_hitQuiver.Get());
    engine::Haptics::Play(engine::HapticPreset::SoftImpact);
    // SetArrow made the arrow a child of the quiver, which is how it is found here. Reporting on
    // landing keeps the displayed number to arrows that have arrived, not those merely assigned.
    if (parent)
        if (auto* quiver = parent->Owner().GetComponent<QuiverCollectableController>())
            quiver->TextUp();
}

engine::Routine ArrowController::Tumble() {
    engine::Transform& t = GetTransform();
    Tween::LocalRotate(t, {45, 0, 90}, 0.3f);
    co_await engine::WaitForSeconds(time * 0.3f);
    Tween::LocalRotate(t, {90, 0, 90}, 0.3f);
    // The two waits add up to time, so the final shake begins about when the arrow lands: 0.15 s +
    // 0.35 s for a time of 0.5.
    co_await engine::WaitForSeconds(time * 0.7f);
    const float r = static_cast<float>(engine::Random::Range(0, 20));
    Tween::PunchRotation(t, {5, 0, r}, 0.2f, 1, 1).SetLoops(2);
}

}  // namespace Arvelle::core
