/*
 * Turns trigger contacts into changes of one signed number and, on the player's pass, into a
 * reward. Arrow hits edit gateValue and then call TextType, which redraws the label, the number
 * and the colour from the current fields, so a direct change to those fields shows only after
 * another TextType call. The player's contact latches _playerTrigger, disables the neighbour's
 * colliders, runs Apply for a positive value and removes the gate. Start also passes the authored
 * hit points or plank count to the lock or planks, which report back through the public setters
 * and LockedBreak.
 */
#include "game/level/GateController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSave.h"
#include "game/core/PlayerStatManager.h"
#include "game/core/WholeAmount.h"
#include "game/level/LockController.h"
#include "game/level/WoodsPlankController.h"
#include "game/player/ArrowController.h"
#include "game/ui/EarnMoneyAnimationPanel.h"

namespace Arvelle::core {

using engine::Tween;

void GateController::Describe(engine::Fields<GateController>& f) {
    ARVELLE_FIELDS(f, gateType, gateValue, gateHealthText, gateTypeText, moneyImage, gateColor,
                   gateColorRed, gateColorGreen, gateColorGrey, arrowPartical, neighborGate,
                   Islocked, locked, lockedHealth, IsPlank, wood, woodCount, _ArrowHit,
                   _playerTrigger);
}

std::string GateController::FormatValue(float value) {
    // One decimal, rounded half away from zero; a value that rounds to zero
    // reads "0", never "-0".
    double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
    // Negative zero compares equal to 0, so this also catches it: -0.04 gives round(-0.4) / 10 =
    // -0.0, which would otherwise print as "-0.0". NaN reads "0" as well.
    if (rounded == 0 || std::isnan(rounded)) return "0";
    // The largest float has 39 digits before the point, so 64 bytes hold any value with its sign
    // and one decimal.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
    std::string text = buffer;
    // 3 prints as "3.0" and is cut to "3", while 2.5 stays "2.5".
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

void GateController::Start() {
    TextType();
    _arrowThrowSound = GetComponent<engine::AudioSource>();
    // A gate flagged both ways gets only the lock.
    if (Islocked) {
        if (auto* l = locked.Get()) {
            l->SetActive(true);
            // LockController::Start leaves its health alone, so the value set here holds whichever
            // of the two starts first.
            if (auto* lock = l->GetComponent<LockController>()) lock->SetHealth(lockedHealth);
        }
    } else if (IsPlank) {
        if (auto* w = wood.Get()) {
            w->SetActive(true);
            if (auto* planks = w->GetComponent<WoodsPlankController>()) planks->SetCount(woodCount);
        }
    }
}

// Can be called again at any time, since it derives everything from the current fields. A money
// gate gets an empty label and shows its image instead. Grey wins over the value colour while
// Islocked or IsPlank is set; otherwise a negative value is red, and zero or more is green.
void GateController::TextType() {
    std::string label;
    switch (gateType) {
        case GateType::Speed:
            label = "Speed";
            break;
        case GateType::Range:
            label = "Range";
            break;
        case GateType::Power:
            label = "Power";
            break;
        case GateType::Money:
            if (auto* image = moneyImage.Get()) image->SetActive(true);
            break;
    }
    if (auto* text = gateTypeText.Get()) text->SetText(label);
    if (auto* text = gateHealthText.Get()) text->SetText(FormatValue(gateValue));
    if (Islocked || IsPlank)
        SetColour(gateColorGrey.Get());
    else
        SetColour(gateValue < 0 ? gateColorRed.Get() : gateColorGreen.Get());
}

void GateController::LockedBreak() {
    SetColour(gateValue < 0 ? gateColorRed.Get() : gateColorGreen.Get());
}

// Leaves the colour as it was; the new flag affects it at the next TextType call.
void GateController::SetWoodState(bool state) {
    IsPlank = state;
    if (!state) {
        if (auto* text = gateTypeText.Get()) text->Owner().SetActive(true);
        if (auto* text = gateHealthText.Get()) text->Owner().SetActive(true);
    }
}

// Replaces only the material in slot 1 and hands the whole list back to the renderer. A shorter
// list is first grown to two entries so that the index is valid.
void GateController::SetColour(engine::Material* colour) {
    engine::SceneObject* body = gateColor.Get();
    if (!body) return;
    auto* renderer = body->GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    auto list = renderer->GetMaterials();
    if (list.size() < 2) list.resize(2);
    list[1] = engine::Ref<engine::Material>(colour);
    renderer->SetMaterials(std::move(list));
}

// The body's current tween is killed first, so that punches from quick hits don't pile up on each
// other.
void GateController::Punch(float degrees) {
    engine::SceneObject* body = gateColor.Get();
    if (!body) return;
    Tween::Kill(body->GetTransform(), true);
    Tween::PunchRotation(body->GetTransform(), {degrees, 0, 0}, 0.2f, 0, 0);
}

void GateController::OnTriggerEnter(engine::Collider& other) {
    if (ArrowController* arrow = ArrowController::Struck(other, "EnemyArrow")) {
        engine::Destroy(arrow->Owner());
        Punch(15);
        // A result of exactly 0 is skipped: 1 - 1 = 0 becomes -1, so the hit turns the gate
        // negative.
        const float v = gateValue - 1;
        gateValue = v == 0 ? -1.0f : v;
        TextType();
    }
    if (ArrowController* arrow = ArrowController::Struck(other, "Arrow")) {
        if (auto* source = _arrowThrowSound.Get()) {
            source->Stop();
            source->clip = _ArrowHit;
            source->Play();
        }
        // Position and damage are read before the arrow is destroyed, because the effect and the
        // new value below still need them.
        const engine::Vector3 at = arrow->GetTransform().Position();
        const float damage = arrow->ArrowDamage();
        engine::Destroy(arrow->Owner());
        engine::Haptics::Play(engine::HapticPreset::SoftImpact);
        Punch(-15);
        if (auto* effect = arrowPartical.Get())
            engine::Instantiate(*effect, at + engine::Vector3(0, 0, 0.2f),
                                engine::Quaternion(1, 0, 0, 0), &GetTransform());
        // Mirrors the enemy arrow's rule in the other direction: -2 + 2 = 0 becomes 1, so the gate
        // turns positive.
        const float v = gateValue + damage;
        gateValue = v == 0 ? 1.0f : v;
        TextType();
    }
    if (other.Owner().CompareTag("Player") && !_playerTrigger) {
        // Set before anything else, so that a second player collider can't apply the value or
        // start the shrink again.
        _playerTrigger = true;
        // The neighbour may already be gone (taken, or removed with its part of the track).
        if (auto* neighbour = neighborGate.Get())
            for (auto* c : neighbour->GetComponents<engine::Collider>()) c->SetEnabled(false);
        // A negative or zero value grants nothing, but the gate still disappears.
        if (gateValue > 0) Apply();
        // The gate has to live until the shrink ends, as the callback uses this; without a body to
        // shrink it is destroyed at once.
        if (auto* body = gateColor.Get()) {
            Tween::Scale(body->GetTransform(), 0.0f, 0.4f).OnComplete([this] {
                engine::Destroy(Owner());
            });
        } else {
            engine::Destroy(Owner());
        }
    }
}

// Extra stat values last for the rest of the level; money is saved at once.
void GateController::Apply() {
    PlayerStatManager* stats = PlayerStatManager::Instance();
    switch (gateType) {
        case GateType::Speed:
            // The shown number is scaled down to the stat's size: 15 on a speed gate adds 15 / 30
            // = 0.5, and 15 on a range gate adds 15 / 60 = 0.25. Power is added unscaled.
            if (stats) stats->AddExtraStatValue(StatType::ATTACK_SPEED, gateValue / 30);
            break;
        case GateType::Range:
            if (stats) stats->AddExtraStatValue(StatType::ATTACK_RANGE, gateValue / 60);
            break;
        case GateType::Power:
            if (stats) stats->AddExtraStatValue(StatType::ATTACK_POWER, gateValue);
            if (!GameEvents::OnPowerUpRequest.Empty()) GameEvents::OnPowerUpRequest.Invoke();
            break;
        case GateType::Money: {
            // The amount is made whole once, so that the saved currency and the animation use the
            // same number.
            const int32_t n = WholeAmount(gateValue);
            if (auto* save = GameSave::Instance()) save->AddCurrency(n);
            EarnMoneyAnimationPanel::EarnMoneyEffect(GetTransform().Position(), n);
            break;
        }
    }
}

}  // namespace Arvelle::core
