/*
 * Starts a routine that waits, then replaces one entry in the renderer's material list, growing
 * the list when the slot lies past its end.
 */
#include "app/DemoMaterialSwap.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace app {

void DemoMaterialSwap::Describe(engine::Fields<DemoMaterialSwap>& f) {
    ARVELLE_FIELDS(f, delay, slot, material);
}

void DemoMaterialSwap::Start() {
    StartRoutine(SwapLater());
}

engine::Routine DemoMaterialSwap::SwapLater() {
    co_await engine::WaitForSeconds(delay);
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer || slot < 0) {
        engine::Log::Error("DemoMaterialSwap: \"" + GetName() +
                           "\" has no MeshRenderer slot to swap");
        co_return;
    }
    // A copy of the list with one slot changed, set back as a whole.
    auto list = renderer->GetMaterials();
    // Slot 2 on a one-entry list grows it to three, with a default-constructed entry 1 in between.
    // The casts to size_t rely on negative slots having returned above.
    if (list.size() <= static_cast<size_t>(slot)) list.resize(static_cast<size_t>(slot) + 1);
    list[static_cast<size_t>(slot)] = material;
    renderer->SetMaterials(list);
    engine::Log::Message("DemoMaterialSwap: \"" + GetName() + "\" slot " + std::to_string(slot) +
                         " now " + (material ? material->GetPath() : std::string("empty")));
}

}  // namespace app
