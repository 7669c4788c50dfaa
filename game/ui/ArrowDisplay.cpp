/*
 * Two events drive the quiver: an arrow count is stored as it arrives, and a state change decides
 * whether it is seen. GetArrowCount writes the label only during the simulation, so a count
 * announced earlier waits in _countArrow until GetState enters SimulationRun and writes it. Both
 * subscriptions follow the component's enabled state, and OnEnable blanks the label so no authored
 * text shows before the first event.
 */
#include "game/ui/ArrowDisplay.h"

#include <string>

#include "engine/core/Fields.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"

namespace Arvelle::core {

void ArrowDisplay::Describe(engine::Fields<ArrowDisplay>& f) {
    ARVELLE_FIELDS(f, arrowText, quivery, arrows, poof, powerText);
}

void ArrowDisplay::OnEnable() {
    GameEvents::GetArrowCountRequest.Subscribe(this, &ArrowDisplay::GetArrowCount);
    GameEvents::GameStateChange.Subscribe(this, &ArrowDisplay::GetState);
    if (arrowText) arrowText->SetText("");
}

void ArrowDisplay::OnDisable() {
    GameEvents::GetArrowCountRequest.Unsubscribe(this, &ArrowDisplay::GetArrowCount);
    GameEvents::GameStateChange.Unsubscribe(this, &ArrowDisplay::GetState);
}

void ArrowDisplay::WriteCount() {
    // Zero gives an empty label, so the number disappears with the last arrow instead of reading
    // 0.
    if (arrowText) arrowText->SetText(_countArrow == 0 ? "" : std::to_string(_countArrow));
}

// The models stay as they are: they show what the quiver held when the
// simulation began.
void ArrowDisplay::GetArrowCount(int32_t count) {
    _countArrow = count;
    GameManager* manager = GameManager::Instance();
    if (manager && manager->gameState() == GameState::SimulationRun) WriteCount();
}

void ArrowDisplay::GetState(GameState state) {
    if (state == GameState::SimulationRun) {
        if (poof) {
            // Switching it off and on replays the burst.
            poof->SetActive(false);
            poof->SetActive(true);
        }
        if (quivery) quivery->SetActive(true);
        WriteCount();
        // The first _countArrow models are switched on and the rest off: with 3 models a count of
        // 2 shows two, and a count of 5 shows all three. The signed comparison makes a negative
        // count hide them all.
        for (size_t i = 0; i < arrows.size(); ++i)
            if (arrows[i]) arrows[i]->SetActive(static_cast<int64_t>(i) < _countArrow);
        if (powerText && powerText->IsActiveSelf()) powerText->SetActive(false);
        return;
    }
    if (quivery) quivery->SetActive(false);
    for (auto& arrow : arrows)
        if (arrow) arrow->SetActive(false);
    if (arrowText) arrowText->SetText("");
    if (powerText && !powerText->IsActiveSelf()) powerText->SetActive(true);
}

}  // namespace Arvelle::core
