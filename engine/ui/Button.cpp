#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiMethods.h"

namespace engine {

ARVELLE_REGISTER_TYPE(Button, Component);

void Button::Describe(Fields<Button>& f) {
    f("interactable", &Button::interactable)("onClick", &Button::onClick);
}

int Button::AddListener(Listener listener) {
    if (!listener) throw std::invalid_argument("Button::AddListener: empty listener");
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

bool Button::RemoveListener(int id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(Owner());
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Copies: a listener may add or remove listeners, or destroy the button.
    std::vector<UiCall> calls = onClick;
    std::vector<Entry> listeners = listeners_;
    std::string owner = "Button " + Owner().GetName();
    for (auto& call : calls) {
        try {
            call.Invoke(owner);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    for (auto& entry : listeners) {
        try {
            entry.fn();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    return true;
}

void Button::Awake() {
    for (auto& call : onClick)
        if (!UiMethods::Has(call.method))
            Log::Error("Button " + Owner().GetName() + ": onClick names " + call.method +
                       ", which is not a registered UI method");
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

}  // namespace engine
