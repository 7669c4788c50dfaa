/*
 * Wraps each listener so that its exceptions are logged, and runs a click on copies of both call
 * lists taken before the first call. Pointer clicks and calls from code share Click, so both pass
 * the same interactability test.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiMethods.h"

namespace engine {

void Button::Describe(Fields<Button>& f) {
    ARVELLE_FIELDS(f, interactable, onClick);
}

namespace {

// Clicked is static and belongs to no single button, so its listeners are dropped at the Services
// reset.
const bool kResetRegistered =
    StaticState::OnReset(ResetStage::Services, [] { Button::Clicked.Clear(); });

// A failing listener is logged and the click goes on to the next one.
Button::Listener Guarded(Button::Listener listener) {
    // Thrown while the caller is adding the listener; let through, an empty function would throw
    // on each click and merely be logged.
    if (!listener) throw std::invalid_argument("Button::AddListener: empty listener");
    return [listener = std::move(listener)] {
        try {
            listener();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    };
}

}  // namespace

ConnectionId Button::AddListener(Listener listener) {
    return listeners_.Connect(Guarded(std::move(listener)));
}

ConnectionId Button::AddListener(const Object& owner, Listener listener) {
    return listeners_.Connect(owner, Guarded(std::move(listener)));
}

bool Button::RemoveListener(ConnectionId id) {
    return listeners_.Disconnect(id);
}

void Button::RemoveAllListeners() {
    listeners_.Clear();
}

bool Button::IsInteractable() const {
    // The group test comes last because it walks the ancestors; the two checks before it can spare
    // that walk.
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Owner());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Copies: a listener may add or remove listeners, or destroy the button.
    std::vector<UiCall> calls = onClick;
    Signal<void()>::Snapshot listeners = listeners_.Take();
    std::string owner = "Button " + Owner().GetName();
    for (auto& call : calls) {
        try {
            // Each authored call has its own try, so one that throws does not stop the calls and
            // listeners after it.
            call.Invoke(owner);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    listeners.Raise();
    Clicked.Raise(*this);
    return true;
}

void Button::Awake() {
    // An unknown method is only logged here; its call stays in onClick.
    for (auto& call : onClick)
        if (!UiMethods::Has(call.method))
            Log::Error("Button " + Owner().GetName() + ": onClick names " + call.method +
                       ", which is not a registered UI method");
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

}  // namespace engine
