// Shows money as flying labels on the screen's canvas. Other components never
// reach the panel: they call one of the static entry points, which raise the
// class's static events; the panel of the current scene handles them. With no
// panel alive (a scene reload in progress, a scene without screens) a raise
// does nothing.
//
//     EarnMoneyAnimationPanel::EarnMoneyEffect(enemy.GetTransform().Position(), 25);
//     EarnMoneyAnimationPanel::SuccesMoneyEffect(bonus);
//
// The labels come from a fixed pool reused in a ring: a label still flying is
// taken over (its tweens completed first), so nothing is created or destroyed
// during play.
//
// Money coming in (not money spent) rings `coinSound` on the panel's audio
// source: restarted by each earning, so a run of pickups chimes once each
// without piling up, and let ring out for the success screen's coins, which
// the scene reload follows.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Math.h"
#include "engine/base/SignalHub.h"
#include "engine/camera/Camera.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RichText.h"
#include "game/core/Event.h"

namespace Arvelle::core {

class EarnMoneyAnimationPanel : public engine::Behaviour {
    ARVELLE_TYPE(EarnMoneyAnimationPanel, engine::Behaviour)

public:
    // A label rising from where money was earned in the world.
    static void EarnMoneyEffect(const engine::Vector3& worldPosition, int32_t amount);
    // Ten coins from the success screen's money source into the money display.
    static void SuccesMoneyEffect(int32_t amount);
    // Ten coins from the money display to the target.
    static void SpendMoneyEffect(int32_t amount);

    static engine::SignalHub& Hub();
    static inline Event<engine::Vector3, int32_t> OnEarnMoneyEvent{Hub()};
    static inline Event<int32_t> OnSpendMoneyEvent{Hub()};
    static inline Event<int32_t> OnSuccesMoneyEvent{Hub()};

    // Authored.
    engine::Ref<engine::SceneObject> source;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::SceneObject> moneySource;
    std::vector<engine::Ref<engine::RichText>> effectPool;
    engine::Ref<engine::AudioClip> coinSound;

    // The next label of the ring; null when the pool holds no label.
    engine::RichText* GetNext();

    int _nextEffectPool = 0;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::AudioSource> _coinSource;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnEarnMoney(engine::Vector3 worldPosition, int32_t amount);
    void OnSuccesMoney(int32_t amount);
    void OnSpendMoney(int32_t amount);
    // Ten coins bursting out around `from`, then flying to `to`.
    void Burst(engine::SceneObject* from, engine::SceneObject* to);
    // Restarts the coin sound; returns the source playing it, if any.
    engine::AudioSource* PlayCoin();
};

}  // namespace Arvelle::core
