/*
 * Static calls raise events that the subscribed panel turns into label animations: an earning
 * lifts one amount label from its point on the screen, while success and spending send coins from
 * one object to another through Burst. Both paths draw labels from the same pool through GetNext
 * and share its ring index, so TakeOver has to clear a label's tweens before it is placed again.
 * Awake finds the audio source and subscribes, and Start finds the camera; until then an earning
 * can be heard but not seen.
 */
#include "game/ui/EarnMoneyAnimationPanel.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/StaticState.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Arvelle::core {

namespace {
// A smaller pool makes a burst reuse its own coins: with 4 labels the fifth coin takes over the
// first, and only four are left flying.
constexpr int kBurstCoins = 10;

// Completes what the label was doing, then drops anything those completions
// started, so a label taken over in flight starts its new move from scratch.
void TakeOver(engine::RichText& label) {
    // Completing a burst coin's spread runs its callback, which starts the flight to the target.
    // The second call drops that new flight without completing it, so its hiding callback does not
    // act on the label's next use.
    engine::Tween::Kill(label.GetTransform(), true);
    engine::Tween::Kill(label.GetTransform(), false);
}

void HideLater(engine::Tweener tween, engine::SceneObject& label) {
    // The callback holds a Ref and checks it, since the label may be destroyed before the tween
    // ends.
    tween.OnComplete([object = engine::Ref<engine::SceneObject>(&label)] {
        if (object) object->SetActive(false);
    });
}
}  // namespace

engine::SignalHub& EarnMoneyAnimationPanel::Hub() {
    // A local static is built on first use, so the hub exists when the static events take it
    // during their own initialisation, whatever order the files are initialised in.
    static engine::SignalHub hub("EarnMoneyAnimationPanel");
    return hub;
}

namespace {
// The constant exists for its initialiser, which registers the reset callback at program start.
const bool kResetRegistered = engine::StaticState::OnReset(
    engine::ResetStage::Services, [] { EarnMoneyAnimationPanel::Hub().Clear(); });
}  // namespace

void EarnMoneyAnimationPanel::Describe(engine::Fields<EarnMoneyAnimationPanel>& f) {
    ARVELLE_FIELDS(f, source, target, moneySource, effectPool, coinSound);
}

void EarnMoneyAnimationPanel::EarnMoneyEffect(const engine::Vector3& worldPosition,
                                              int32_t amount) {
    if (!OnEarnMoneyEvent.Empty()) OnEarnMoneyEvent.Invoke(worldPosition, amount);
}

void EarnMoneyAnimationPanel::SuccesMoneyEffect(int32_t amount) {
    if (!OnSuccesMoneyEvent.Empty()) OnSuccesMoneyEvent.Invoke(amount);
}

void EarnMoneyAnimationPanel::SpendMoneyEffect(int32_t amount) {
    if (!OnSpendMoneyEvent.Empty()) OnSpendMoneyEvent.Invoke(amount);
}

void EarnMoneyAnimationPanel::Awake() {
    _coinSource = GetComponent<engine::AudioSource>();
    OnEarnMoneyEvent.Subscribe(this, &EarnMoneyAnimationPanel::OnEarnMoney);
    OnSuccesMoneyEvent.Subscribe(this, &EarnMoneyAnimationPanel::OnSuccesMoney);
    OnSpendMoneyEvent.Subscribe(this, &EarnMoneyAnimationPanel::OnSpendMoney);
}

void EarnMoneyAnimationPanel::OnDestroy() {
    OnEarnMoneyEvent.Unsubscribe(this, &EarnMoneyAnimationPanel::OnEarnMoney);
    OnSuccesMoneyEvent.Unsubscribe(this, &EarnMoneyAnimationPanel::OnSuccesMoney);
    OnSpendMoneyEvent.Unsubscribe(this, &EarnMoneyAnimationPanel::OnSpendMoney);
}

void EarnMoneyAnimationPanel::Start() {
    // The camera that shows the world: the one the camera rigs drive.
    if (engine::CameraBrain* brain = engine::CameraBrain::Current())
        _camera = brain->OutputCamera();
}

engine::RichText* EarnMoneyAnimationPanel::GetNext() {
    if (effectPool.empty()) return nullptr;
    // An index left out of range, for example after the pool was made smaller, starts again at 0.
    if (_nextEffectPool < 0 || _nextEffectPool >= static_cast<int>(effectPool.size()))
        _nextEffectPool = 0;
    engine::RichText* label = effectPool[static_cast<size_t>(_nextEffectPool)].Get();
    // The index moves on even when the slot holds null, so an empty slot does not block the ring.
    // Three labels are handed out as 0, 1, 2, 0.
    _nextEffectPool = (_nextEffectPool + 1) % static_cast<int>(effectPool.size());
    return label;
}

engine::AudioSource* EarnMoneyAnimationPanel::PlayCoin() {
    engine::AudioSource* coin = _coinSource.Get();
    if (!coin || !coinSound || !coin->IsActiveAndEnabled()) return nullptr;
    coin->Stop();
    coin->clip = coinSound;
    coin->Play();
    return coin;
}

void EarnMoneyAnimationPanel::OnEarnMoney(engine::Vector3 worldPosition, int32_t amount) {
    // Heard even where no label can show it.
    if (amount > 0) PlayCoin();
    // Without a world camera there is no screen point to rise from.
    if (!_camera) return;
    engine::RichText* label = GetNext();
    if (!label) return;
    engine::Vector3 screen = _camera->WorldToScreenPoint(worldPosition);
    TakeOver(*label);
    // Widened before the sign is turned, because negating the lowest int32_t would overflow. 25
    // reads +25 and -25 reads -25.
    int64_t value = amount;
    label->SetText("<sprite=0> " +
                   (value >= 0 ? "+" + std::to_string(value) : "-" + std::to_string(-value)));
    engine::Transform& t = label->GetTransform();
    t.SetPosition({screen.x, screen.y, 0});
    label->Owner().SetActive(true);
    // The move is relative, so the label must already stand at its start: from y 300 it rises to
    // 500 in half a second and is then hidden.
    HideLater(engine::Tween::Move(t, {0, 200, 0}, 0.5f).SetRelative().SetEase(engine::Ease::Linear),
              label->Owner());
}

void EarnMoneyAnimationPanel::OnSuccesMoney(int32_t) {
    if (engine::AudioSource* coin = PlayCoin()) coin->LetRingOut();
    Burst(moneySource.Get(), source.Get());
}

void EarnMoneyAnimationPanel::OnSpendMoney(int32_t) {
    Burst(source.Get(), target.Get());
}

void EarnMoneyAnimationPanel::Burst(engine::SceneObject* from, engine::SceneObject* to) {
    if (!from || !to) {
        engine::Log::Warning("EarnMoneyAnimationPanel:Burst:missing source or target on " +
                             GetName());
        return;
    }
    // Held as a Ref because the target may be destroyed while the coins are still spreading.
    engine::Ref<engine::SceneObject> end(to);
    for (int i = 0; i < kBurstCoins; ++i) {
        engine::RichText* label = GetNext();
        // An empty slot ends the burst with the coins already sent.
        if (!label) return;
        TakeOver(*label);
        label->SetText("<sprite=0>");
        engine::Transform& t = label->GetTransform();
        t.SetPosition(from->GetTransform().Position());
        label->Owner().SetActive(true);

        // Read after the label has been placed, because the spread is an offset in the label's
        // local space.
        engine::Vector3 p = t.LocalPosition();
        // Drawn in this order, so a seeded run repeats the same burst.
        float r = engine::Random::Value();
        int a = engine::Random::Range(-200, 200);
        float q = engine::Random::Value();
        int b = engine::Random::Range(-200, 200);
        // Each axis multiplies its two draws: r of 0.5 with a of -120 shifts the coin by -60.
        engine::Vector3 spread =
            p + engine::Vector3(r * static_cast<float>(a), q * static_cast<float>(b), 0);
        engine::Ref<engine::RichText> ref(label);
        engine::Tween::LocalMove(t, spread, 0.5f)
            .SetEase(engine::Ease::InOutSine)
            .OnComplete([ref, end] {
                if (!ref) return;
                // With the target gone there is nowhere to fly, so the coin is hidden here instead
                // of staying where it spread.
                if (!end) {
                    ref->Owner().SetActive(false);
                    return;
                }
                // The target's position is read only now, so a target that moved during the spread
                // is aimed at where it stands when the second flight starts.
                HideLater(
                    engine::Tween::Move(ref->GetTransform(), end->GetTransform().Position(), 0.5f)
                        .SetEase(engine::Ease::InOutSine),
                    ref->Owner());
            });
    }
}

}  // namespace Arvelle::core
