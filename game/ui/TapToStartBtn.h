// The full-screen start area: the first touch starts the run (Run, then
// OnGameStarted), hides `root` so that the start happens once per scene load,
// and marks the balance from which the level's earnings are measured.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/IPointerDownHandler.h"

namespace Arvelle::core {

class TapToStartBtn : public engine::Behaviour, public engine::IPointerDownHandler {
    ARVELLE_TYPE(TapToStartBtn, engine::Behaviour)

public:
    void OnPointerDown(const engine::PointerEvent& event) override;

    // Authored: what disappears with the first touch (the tap area itself).
    engine::Ref<engine::SceneObject> root;
};

}  // namespace Arvelle::core
