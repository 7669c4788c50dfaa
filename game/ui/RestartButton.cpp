/*
 * Turns a click into an asynchronous reload of the active scene, found by its build index.
 * _restarting is set before the load is requested and is not cleared here, so later clicks return
 * at once.
 */
#include "game/ui/RestartButton.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneManager.h"

namespace Arvelle::core {

void RestartButton::Describe(engine::Fields<RestartButton>& f) {
    ARVELLE_FIELDS(f, clickButton);
}

void RestartButton::Awake() {
    if (!clickButton) {
        engine::Log::Warning("RestartButton:Awake:no clickButton on " + GetName());
        return;
    }
    clickButton->AddListener(*this, [this] { OnClick(); });
}

void RestartButton::OnClick() {
    if (_restarting) return;
    _restarting = true;
    engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().GetBuildIndex());
}

}  // namespace Arvelle::core
