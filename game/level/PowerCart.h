// A cart on the track with a fill gauge. The player's arrows fill it by their
// damage; if the gauge is full when the player runs through, the bow's shot
// mode changes for the rest of the level (double, triple or power shot). The
// cart shrinks away either way.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace Arvelle::core {

class PowerCart : public engine::Behaviour {
    ARVELLE_TYPE(PowerCart, engine::Behaviour)

public:
    enum class PowerStat : int32_t { DoubleShot = 0, TripleShot = 1, PowerShot = 2 };

    // The gauge's fill: collected / needed, full when nothing is needed.
    float FillRatio() const;

    // Authored.
    PowerStat powerStat = PowerStat::DoubleShot;
    float needCartValue = 0;
    float _startCartValue = 0;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Image> cart;
    engine::Ref<engine::Sprite> multiShot;
    engine::Ref<engine::Sprite> tripleShot;
    engine::Ref<engine::AudioClip> _ArrowHit;

    // Set by the first pass: the grant is decided once.
    bool _playerTrigger = false;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::AudioSource> _arrowThrowSound;
};

}  // namespace Arvelle::core

ARVELLE_ENUM(Arvelle::core::PowerCart::PowerStat, "DoubleShot", "TripleShot", "PowerShot");
