// Components used by the UI tests: they record the pointer events and UI
// calls they receive into one shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace uitest {

std::vector<std::string>& Journal();

class TapRecorder : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerClickHandler {
    ARVELLE_TYPE(TapRecorder, engine::Component)
public:
    std::string label = "tap";
    bool listenDown = true;
    bool listenClick = true;

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnPointerClick(const engine::PointerEvent& e) override;

    // Callable from authored button calls.
    void Mark();
    void Flag(bool value);
};

// Receives pointer downs only, as the start screen's tap area does.
class DownOnly : public engine::Component, public engine::IPointerDownHandler {
    ARVELLE_TYPE(DownOnly, engine::Component)
public:
    std::string label = "down";
    void OnPointerDown(const engine::PointerEvent& e) override;
};

}  // namespace uitest
