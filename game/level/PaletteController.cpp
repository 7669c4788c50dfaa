/*
 * Advances one running offset by frame time and writes it to the shared materials on each update,
 * so the scroll speed doesn't depend on the frame rate.
 */
#include "game/level/PaletteController.h"

#include "engine/base/Time.h"
#include "engine/core/Fields.h"

namespace Arvelle::core {

void PaletteController::Describe(engine::Fields<PaletteController>& f) {
    ARVELLE_FIELDS(f, _paletteMaterials, _paletteMaterial, _paletteSpeed, _temp);
}

void PaletteController::Update() {
    _temp += engine::Time::deltaTime * _paletteSpeed;
    for (auto& m : _paletteMaterials)
        if (m) m->SetFloat(kOffset, _temp);
    if (_paletteMaterial) _paletteMaterial->SetFloat(kOffset, _temp * 3);
}

// _temp is kept, so later updates continue from the old offset.
void PaletteController::OnDisable() {
    for (auto& m : _paletteMaterials)
        if (m) m->SetFloat(kOffset, 0);
    if (_paletteMaterial) _paletteMaterial->SetFloat(kOffset, 0);
}

}  // namespace Arvelle::core
