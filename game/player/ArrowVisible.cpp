/*
 * Builds the display when enabled and takes the extra copies down when disabled. OnEnable picks
 * one model by power level, then adds copies through AddCopy according to the shot mode;
 * _tempArrow links the two halves, since OnDisable destroys exactly what AddCopy recorded there.
 */
#include "game/player/ArrowVisible.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "game/core/GameManager.h"
#include "game/core/GameSave.h"
#include "game/player/PowerLevel.h"

namespace Arvelle::core {

void ArrowVisible::Describe(engine::Fields<ArrowVisible>& f) {
    ARVELLE_FIELDS(f, _arrowList, _firePartical);
}

void ArrowVisible::AddCopy(const engine::SceneObject& model, float dx) {
    const engine::Transform& m = model.GetTransform();
    engine::SceneObject& copy = engine::Instantiate(model, m.Position() + engine::Vector3(dx, 0, 0),
                                                    m.Rotation(), &GetTransform());
    _tempArrow.emplace_back(copy);
}

void ArrowVisible::OnEnable() {
    for (auto& model : _arrowList)
        if (auto* m = model.Get()) m->SetActive(false);
    const int saved = GameSave::Instance() ? GameSave::Instance()->GetPowerLevel() : 0;
    _arrowLevel = PowerLevel::Clamp(saved, _arrowList.size());
    engine::SceneObject* shown =
        _arrowList.empty() ? nullptr : _arrowList[static_cast<size_t>(_arrowLevel)].Get();
    if (shown) shown->SetActive(true);

    GameManager* manager = GameManager::Instance();
    const bool simulation = manager && manager->gameState() == GameState::SimulationRun;
    // Without a game manager the display falls back to a simple shot: one model, no copies, no
    // effect.
    const ShotState shot = manager ? manager->shotState() : ShotState::SimpleShot;
    if (shown && !simulation) {
        if (shot == ShotState::DoubleShot) {
            AddCopy(*shown, -0.3f);
        } else if (shot == ShotState::TripleShoot) {
            AddCopy(*shown, -0.3f);
            AddCopy(*shown, 0.3f);
        }
    }
    // Set either way, so an effect left on by an earlier showing goes off.
    if (auto* fire = _firePartical.Get())
        fire->SetActive(shot == ShotState::PowerShot && !simulation);
}

void ArrowVisible::OnDisable() {
    for (auto& copy : _tempArrow)
        if (auto* c = copy.Get()) {
            // Switched off first, so the copy vanishes at once whenever the destruction itself
            // takes effect.
            c->SetActive(false);
            engine::Destroy(*c);
        }
    _tempArrow.clear();
}

}  // namespace Arvelle::core
