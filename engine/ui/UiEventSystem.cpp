/*
 * Turns the frame's sampled pointer state into down, up, click and scroll calls on components. A
 * press resolves its targets once and keeps them as refs until the release, which hits again to
 * decide on a click; in between, movement feeds the scroll area found at the press. Hits come from
 * walking a freshly collected draw list from the front. Clicks by path skip the hit test and share
 * the delivery helpers.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/base/Subsystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

// Disabled components do not count, so an object whose handlers are all disabled is passed over by
// NearestWith in favour of an ancestor.
template <class Handler>
std::vector<Handler*> HandlersOn(SceneObject& object) {
    std::vector<Handler*> out;
    for (Component* c : object.GetComponents<Component>())
        if (auto* h = dynamic_cast<Handler*>(c); h && c->IsActiveAndEnabled()) out.push_back(h);
    return out;
}

// The hit object or its nearest ancestor with a handler of that kind.
template <class Handler>
SceneObject* NearestWith(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->GetParent())
        if (!HandlersOn<Handler>(*o).empty()) return o;
    return nullptr;
}

// Takes the event by value to set its own target without changing the caller's copy. An exception
// from one handler is logged and the next handler still runs; a null target does nothing, so
// callers pass NearestWith results unchecked.
template <class Handler, class F>
void Deliver(SceneObject* target, PointerEvent event, F&& call) {
    if (!target) return;
    event.target = Ref<SceneObject>(target);
    for (Handler* h : HandlersOn<Handler>(*target)) {
        try {
            call(*h, event);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

void SendDown(SceneObject* target, const PointerEvent& e) {
    Deliver<IPointerDownHandler>(
        target, e, [](IPointerDownHandler& h, const PointerEvent& ev) { h.OnPointerDown(ev); });
}
void SendUp(SceneObject* target, const PointerEvent& e) {
    Deliver<IPointerUpHandler>(
        target, e, [](IPointerUpHandler& h, const PointerEvent& ev) { h.OnPointerUp(ev); });
}
void SendClick(SceneObject* target, const PointerEvent& e) {
    Deliver<IPointerClickHandler>(
        target, e, [](IPointerClickHandler& h, const PointerEvent& ev) { h.OnPointerClick(ev); });
}

// Whether a click on the object would be taken: buttons only when
// interactable, any other click handler always.
bool TakesClick(SceneObject& object) {
    // A non-interactable button does not end the search: another click handler on the same object
    // still makes the answer yes.
    for (IPointerClickHandler* h : HandlersOn<IPointerClickHandler>(object)) {
        auto* button = dynamic_cast<Button*>(h);
        if (!button || button->IsInteractable()) return true;
    }
    return false;
}

class UiEventSubsystem final : public Subsystem {
public:
    int Order() const override { return 1000; }

    void OnBoot() override {
        Clear();
        Input::SetClickHandler(
            [](const std::string& path) { return UiEventSystem::ClickPath(path); });
    }

    void OnFrameStart() override {
        Canvas::ForceUpdateCanvases();
        Vector2 position = Input::PointerPosition();
        bool down = Input::PointerWentDown(), up = Input::PointerWentUp(),
             held = Input::PointerHeld();
        // With both edges in one frame, held tells which came last. Held means up, then down; not
        // held means a quick tap, which goes on below to Press and then Release.
        if (down && up && held) {
            // Released and pressed again within one frame: finish the old press.
            Release(position);
            Press(position);
            return;
        }
        if (down) Press(position);
        if (pressed_ && held && !down) Drag(position);
        if (up) Release(position);
    }

    // After tweens and routines moved things, so that positions read later in
    // the frame (and by the renderer) match the rectangles.
    void OnAfterRoutines() override { Canvas::ForceUpdateCanvases(); }

    void OnShutdown() override { Clear(); }

    void Clear() {
        pressed_ = dragging_ = false;
        hit_ = upTarget_ = clickTarget_ = nullptr;
        scroll_ = nullptr;
    }

private:
    void Press(Vector2 position) {
        Clear();
        pressed_ = true;
        pressPosition_ = lastPosition_ = position;
        SceneObject* hit = UiEventSystem::Raycast(position);
        if (!hit) return;
        hit_ = Ref<SceneObject>(hit);
        PointerEvent e{position, position, hit_, nullptr, false};
        upTarget_ = Ref<SceneObject>(NearestWith<IPointerUpHandler>(hit));
        clickTarget_ = Ref<SceneObject>(NearestWith<IPointerClickHandler>(hit));
        for (SceneObject* o = hit; o; o = o->GetParent())
            if (auto* s = o->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled()) {
                scroll_ = Ref<ScrollRect>(s);
                break;
            }
        // Sent last: a down handler may change the hierarchy, and by now the targets of the press
        // are fixed.
        SendDown(NearestWith<IPointerDownHandler>(hit), e);
    }

    void Drag(Vector2 position) {
        ScrollRect* scroll = scroll_.Get();
        if (!scroll) return;
        // Strictly more than the threshold of 10: a press at (100, 100) moved to (106, 108) is
        // exactly 10 away and still a click, (106, 109) is a drag. Once set, the flag holds until
        // Clear, even if the pointer comes back.
        if (!dragging_ && glm::length(position - pressPosition_) > UiEventSystem::kDragThreshold)
            dragging_ = true;
        if (dragging_ && CanvasGroup::AllowsInteraction(scroll->Owner()))
            scroll->OnDrag(position - lastPosition_);
        // Also kept up below the threshold, so the first OnDrag gets one frame's step and not the
        // whole distance from the press.
        lastPosition_ = position;
    }

    void Release(Vector2 position) {
        if (!pressed_) return;
        PointerEvent e{position, pressPosition_, hit_, nullptr, false};
        SendUp(upTarget_.Get(), e);
        if (!dragging_ && clickTarget_) {
            SceneObject* now = UiEventSystem::Raycast(position);
            // Compares handler objects, not hit graphics: pressing one child of a button and
            // releasing on another still clicks it.
            if (now && NearestWith<IPointerClickHandler>(now) == clickTarget_.Get()) {
                e.hitObject = Ref<SceneObject>(now);
                SendClick(clickTarget_.Get(), e);
            }
        }
        Clear();
    }

    bool pressed_ = false;
    bool dragging_ = false;
    Vector2 pressPosition_{0, 0}, lastPosition_{0, 0};
    Ref<SceneObject> hit_, upTarget_, clickTarget_;
    Ref<ScrollRect> scroll_;
};

UiEventSubsystem& subsystem() {
    static UiEventSubsystem s;
    return s;
}

const bool registered = [] {
    // subsystem() builds the object on first use, so it exists whatever the order in which static
    // initializers of different files run.
    RegisterSubsystem(subsystem());
    StaticState::OnReset(ResetStage::Services, [] { subsystem().Clear(); });
    return true;
}();

}  // namespace

// An object with several raycast graphics appears once for each of them. Each call collects and
// sorts the whole draw list.
std::vector<SceneObject*> UiEventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<UiDrawItem> items = UiDrawList::Collect();
    std::vector<SceneObject*> hits;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->raycastTarget) continue;
        SceneObject* object = it->object.Get();
        auto* rt = object ? dynamic_cast<RectTransform*>(&object->GetTransform()) : nullptr;
        if (rt && rt->ContainsScreenPoint(screenPoint)) hits.push_back(object);
    }
    return hits;
}

SceneObject* UiEventSystem::Raycast(Vector2 screenPoint) {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

bool UiEventSystem::ClickPath(const std::string& path) {
    SceneObject* object = SceneObject::Find(path);
    if (!object || !object->IsActiveInHierarchy() || object->IsDestroyPending()) return false;
    if (!CanvasGroup::BlocksRaycasts(*object)) return false;
    Ref<SceneObject> hit(object);
    Vector2 center(0, 0);
    if (auto* rt = dynamic_cast<RectTransform*>(&object->GetTransform()))
        if (auto r = rt->GetScreenRect()) center = r->Center();
    PointerEvent e{center, center, hit, nullptr, true};

    SceneObject* down = NearestWith<IPointerDownHandler>(object);
    SceneObject* up = NearestWith<IPointerUpHandler>(object);
    SceneObject* click = NearestWith<IPointerClickHandler>(object);
    // Settled before any handler runs, so a button that disables itself while clicked still
    // counts. A down handler is enough; an up handler alone is not.
    bool taken = down != nullptr || (click && TakesClick(*click));
    // Handlers may destroy or hide each other; refs tell what is still there.
    Ref<SceneObject> upRef(up), clickRef(click);
    SendDown(down, e);
    SendUp(upRef.Get(), e);
    if (SceneObject* c = clickRef.Get(); c && c->IsActiveInHierarchy()) SendClick(c, e);
    return taken;
}

}  // namespace engine
