/*
 * Switches panels from game events and runs its two timed sequences as coroutines. Awake
 * subscribes and starts the fade, which then runs on its own, while a win starts a routine that
 * waits before opening the result panels. Panels can disappear during a wait, so both sequences
 * check their references again after resuming.
 */
#include "game/ui/CanvasManager.h"

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/ExtTask.h"
#include "game/core/GameEvents.h"

namespace Arvelle::core {

void CanvasManager::Describe(engine::Fields<CanvasManager>& f) {
    ARVELLE_FIELDS(f, levelSuccessPanel, upgradePanelStart, upgradePanelEnd, statPanel, fadePanel);
}

void CanvasManager::Awake() {
    GameEvents::OnGameStarted.Subscribe(this, &CanvasManager::OnGameStarted);
    GameEvents::OnGameSuccess.Subscribe(this, &CanvasManager::OnGameSuccess);
    // A failure ends the fade where it is and is logged; the screen stays.
    Brightloom::ExtTask::Skip(Brightloom::ExtTask::CaptureErrors(FadeIn()));
}

void CanvasManager::OnDestroy() {
    GameEvents::OnGameStarted.Unsubscribe(this, &CanvasManager::OnGameStarted);
    GameEvents::OnGameSuccess.Unsubscribe(this, &CanvasManager::OnGameSuccess);
}

engine::Task<void> CanvasManager::FadeIn() {
    if (!fadePanel) co_return;
    auto* group = fadePanel->GetComponent<engine::CanvasGroup>();
    if (!group) {
        engine::Log::Warning("CanvasManager:FadeIn:no CanvasGroup on " + fadePanel->GetName());
        co_return;
    }
    // The cover is made opaque before it is switched on, so the scene does not show through even
    // if the panel was authored transparent.
    group->alpha = 1;
    fadePanel->SetActive(true);
    // Three frames, so the first layout and the level are in place under the cover.
    for (int i = 0; i < 3; ++i) co_await Brightloom::ExtTask::WaitFrames(1);
    if (!fadePanel) co_return;
    // The group is fetched again because the raw pointer from before the waits may no longer be
    // valid.
    group = fadePanel->GetComponent<engine::CanvasGroup>();
    if (!group) co_return;
    engine::Tween::Fade(*group, 0, 0.35f);
    // This wait matches the fade's duration, so the cover is switched off only once it is clear;
    // change both numbers together.
    co_await Brightloom::ExtTask::WaitSeconds(0.35f);
    if (fadePanel) fadePanel->SetActive(false);
}

void CanvasManager::OnGameStarted() {
    if (upgradePanelStart) upgradePanelStart->SetActive(false);
}

void CanvasManager::OnGameSuccess() {
    StartRoutine(ShowSuccess());
}

engine::Routine CanvasManager::ShowSuccess() {
    co_await engine::WaitForSeconds(3);
    if (levelSuccessPanel) levelSuccessPanel->SetActive(true);
    if (statPanel) statPanel->SetActive(true);
}

void CanvasManager::OpenEndPanel() {
    for (auto& panel : upgradePanelEnd)
        if (panel) panel->SetActive(true);
}

}  // namespace Arvelle::core
