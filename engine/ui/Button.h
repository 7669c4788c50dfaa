// A clickable UI control. Code adds listeners (AddListener returns an id for
// RemoveListener; a listener added with its owner ends with that object);
// screen templates list calls in `onClick`. A click, by tap
// or by Click(), runs the authored calls first and then the listeners in the
// order they were added, only while the button is interactable: its own flag
// and every enclosing CanvasGroup's. Every click that ran is then announced
// on the static `Clicked`, so one listener (the click sound) hears all
// buttons.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Signal.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/UiCall.h"

namespace engine {

class Button : public Component, public IPointerClickHandler {
    ARVELLE_TYPE(Button, Component)
public:
    using Listener = std::function<void()>;

    ConnectionId AddListener(Listener listener);
    ConnectionId AddListener(const Object& owner, Listener listener);
    // False when no listener has that id.
    bool RemoveListener(ConnectionId id);
    void RemoveAllListeners();
    size_t ListenerCount() const { return listeners_.Count(); }

    // Own flag, enabled, active, and no enclosing group that forbids it.
    bool IsInteractable() const;
    // Runs the click when interactable; returns whether it ran.
    bool Click();

    void OnPointerClick(const PointerEvent& event) override;

    // Raised after each click that ran, with the button clicked.
    static inline Signal<void(Button&)> Clicked;

    bool interactable = true;
    std::vector<UiCall> onClick;

protected:
    // Reports authored calls naming methods nobody registered, at load
    // rather than at the first tap.
    void Awake() override;

private:
    Signal<void()> listeners_;
};

}  // namespace engine
