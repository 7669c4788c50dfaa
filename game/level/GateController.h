// A gate across the track with a number on it. The player's arrows raise the
// number by their damage, enemy arrows lower it by 1, and the value jumps over
// 0 either way. When the player runs through, a positive value is applied once
// by the gate's kind (a stat bonus or money), the gate shrinks away, and its
// neighbour (the other choice of a pair) stops reacting. A gate can start
// behind a lock or wooden planks, which catch arrows first; while either
// stands the gate is drawn grey.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/ui/RichText.h"

namespace Arvelle::core {

class GateController : public engine::Behaviour {
    ARVELLE_TYPE(GateController, engine::Behaviour)

public:
    enum class GateType : int32_t { Speed = 0, Range = 1, Power = 2, Money = 3 };

    // Refreshes the label, the value text and the colour.
    void TextType();
    // Colours the gate by its value, whatever the lock and plank flags say.
    void LockedBreak();
    void SetLockedState(bool state) { Islocked = state; }
    // Clearing it also shows the texts the planks were hiding.
    void SetWoodState(bool state);

    // The value as the gate shows it: at most one decimal, no trailing zero,
    // never "-0".
    static std::string FormatValue(float value);

    // Authored.
    GateType gateType = GateType::Speed;
    float gateValue = 0;
    engine::Ref<engine::RichText> gateHealthText;
    engine::Ref<engine::RichText> gateTypeText;
    engine::Ref<engine::SceneObject> moneyImage;
    engine::Ref<engine::SceneObject> gateColor;
    engine::Ref<engine::Material> gateColorRed;
    engine::Ref<engine::Material> gateColorGreen;
    engine::Ref<engine::Material> gateColorGrey;
    engine::Ref<engine::Template> arrowPartical;
    engine::Ref<engine::SceneObject> neighborGate;
    bool Islocked = false;
    engine::Ref<engine::SceneObject> locked;
    int32_t lockedHealth = 0;
    bool IsPlank = false;
    engine::Ref<engine::SceneObject> wood;
    int32_t woodCount = 0;
    engine::Ref<engine::AudioClip> _ArrowHit;

    // The pass is processed once.
    bool _playerTrigger = false;

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Punch(float degrees);
    void SetColour(engine::Material* colour);
    void Apply();

    engine::Ref<engine::AudioSource> _arrowThrowSound;
};

}  // namespace Arvelle::core

ARVELLE_ENUM(Arvelle::core::GateController::GateType, "Speed", "Range", "Power", "Money");
