/*
 * Compares the saved power level, fitted to the list, with the index of the last frame and swaps
 * models only on a difference.
 */
#include "game/player/ArrowLevel.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/core/GameSave.h"
#include "game/player/PowerLevel.h"

namespace Arvelle::core {

void ArrowLevel::Describe(engine::Fields<ArrowLevel>& f) {
    ARVELLE_FIELDS(f, arrows);
}

void ArrowLevel::Start() {
    if (!arrows.empty())
        if (auto* first = arrows[0].Get()) first->SetActive(true);
}

void ArrowLevel::Update() {
    if (arrows.empty()) return;
    const int saved = GameSave::Instance() ? GameSave::Instance()->GetPowerLevel() : 0;
    _index = PowerLevel::Clamp(saved, arrows.size());
    // _tempIndex starts at 0, the model Start switches on. A first index of 2 differs, so all
    // models go off and arrows[2] comes on.
    if (_index != _tempIndex) {
        for (auto& model : arrows)
            if (auto* m = model.Get()) m->SetActive(false);
        if (auto* m = arrows[static_cast<size_t>(_index)].Get()) m->SetActive(true);
    }
    _tempIndex = _index;
}

}  // namespace Arvelle::core
