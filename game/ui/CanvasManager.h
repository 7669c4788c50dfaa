// The game screen's switchboard, one per scene load: it fades the view in
// when the scene loads, hides the start upgrade panel when the run starts and
// shows the success and stat panels 3 s after the level is won. Screens are
// switched by game events, not by a stack.
#pragma once

#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Arvelle::core {

class CanvasManager : public engine::Behaviour {
    ARVELLE_TYPE(CanvasManager, engine::Behaviour)

public:
    // Shows every object of upgradePanelEnd; called from the screen's template.
    void OpenEndPanel();

    // Authored.
    engine::Ref<engine::SceneObject> levelSuccessPanel;
    engine::Ref<engine::SceneObject> upgradePanelStart;
    std::vector<engine::Ref<engine::SceneObject>> upgradePanelEnd;
    engine::Ref<engine::SceneObject> statPanel;
    // Full-screen cover with a CanvasGroup.
    engine::Ref<engine::SceneObject> fadePanel;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnGameStarted();
    void OnGameSuccess();
    engine::Task<void> FadeIn();
    engine::Routine ShowSuccess();
};

}  // namespace Arvelle::core
