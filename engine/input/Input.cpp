/*
 * Keeps raw input apart from what a frame sees. The Set* calls update the raw state at once, note
 * presses and releases, and tell the observer about changes; Sample then turns those notes into
 * values that stay fixed until the next Sample. KeyHeld is the exception, as it reads the raw key
 * set directly. All of it lives in function-local statics without locking.
 */
#include "engine/input/Input.h"

#include <set>

#include "engine/base/StaticState.h"

namespace engine {

namespace {
const bool kResetRegistered = StaticState::OnReset(ResetStage::Platform, [] { Input::Reset(); });
}  // namespace

namespace {

struct State {
    bool rawDown = false;
    bool pressedSinceSample = false;  // a tap shorter than a frame still counts
    bool releasedSinceSample = false;
    Vector2 rawPosition{0, 0};
    bool held = false, wentDown = false, wentUp = false;
    Vector2 position{0, 0};
    std::set<std::string> keysDown;  // raw
    bool keyPressedSinceSample = false;
    bool anyKeyWentDown = false, anyKeyHeld = false;
    std::set<std::string> keysPressedSinceSample, keysWentDown;
};

std::function<bool(const std::string&)>& clickHandler() {
    static std::function<bool(const std::string&)> h;
    return h;
}

std::function<void(const Input::Change&)>& observer() {
    static std::function<void(const Input::Change&)> o;
    return o;
}

void Tell(Input::Change::Kind kind, Vector2 position, const std::string& key = {}) {
    if (observer()) observer()({kind, position, key});
}

State& state() {
    static State s;
    return s;
}

}  // namespace

bool Input::PointerWentDown() {
    return state().wentDown;
}
bool Input::PointerWentUp() {
    return state().wentUp;
}
bool Input::PointerHeld() {
    return state().held;
}
Vector2 Input::PointerPosition() {
    return state().position;
}

void Input::SetObserver(std::function<void(const Change&)> o) {
    observer() = std::move(o);
}

void Input::SetPointer(bool down, Vector2 position) {
    auto& s = state();
    // Edges come from comparing with the previous raw state, so repeating the same state reports
    // nothing. A press that also moves the pointer is told as one PointerDown carrying the new
    // position, without a separate PointerMove.
    const bool pressed = down && !s.rawDown, released = !down && s.rawDown;
    const bool moved = position.x != s.rawPosition.x || position.y != s.rawPosition.y;
    if (pressed) s.pressedSinceSample = true;
    if (released) s.releasedSinceSample = true;
    s.rawDown = down;
    s.rawPosition = position;
    if (pressed) Tell(Change::Kind::PointerDown, position);
    if (released) Tell(Change::Kind::PointerUp, position);
    if (!pressed && !released && moved) Tell(Change::Kind::PointerMove, position);
}

bool Input::ClickObject(const std::string& path) {
    // Without an installed handler this is false.
    return clickHandler() && clickHandler()(path);
}
void Input::SetClickHandler(std::function<bool(const std::string&)> handler) {
    clickHandler() = std::move(handler);
}

bool Input::AnyKeyWentDown() {
    return state().anyKeyWentDown;
}
bool Input::AnyKeyHeld() {
    return state().anyKeyHeld;
}
bool Input::KeyHeld(const std::string& key) {
    // Changes as soon as SetKey is called, even between samples, whereas AnyKeyHeld waits for the
    // next Sample.
    return state().keysDown.count(key) != 0;
}
bool Input::KeyWentDown(const std::string& key) {
    return state().keysWentDown.count(key) != 0;
}

void Input::SetKey(const std::string& key, bool down) {
    auto& s = state();
    if (down) {
        // Key repeat sends "down" again while held: that is no new press.
        if (s.keysDown.insert(key).second) {
            s.keyPressedSinceSample = true;
            s.keysPressedSinceSample.insert(key);
            Tell(Change::Kind::KeyDown, s.rawPosition, key);
        }
    } else if (s.keysDown.erase(key) != 0) {
        Tell(Change::Kind::KeyUp, s.rawPosition, key);
    }
}

void Input::SetPointerPosition(Vector2 position) {
    auto& s = state();
    const bool moved = position.x != s.rawPosition.x || position.y != s.rawPosition.y;
    s.rawPosition = position;
    if (moved) Tell(Change::Kind::PointerMove, position);
}

void Input::Sample() {
    auto& s = state();
    // Read before held is overwritten below, as both edges depend on the previous frame's value.
    bool wasHeld = s.held;
    // A tap that starts and ends between two samples gives wentDown and wentUp both true with held
    // false. A held pointer released and pressed again in between gives all three true.
    s.wentDown = s.pressedSinceSample || (s.rawDown && !wasHeld);
    s.wentUp = s.releasedSinceSample && (wasHeld || s.pressedSinceSample);
    s.held = s.rawDown;
    s.position = s.rawPosition;
    // Clearing the notes ends the edges after one frame: with the pointer still down, the next
    // Sample finds wasHeld true and no new press, so wentDown turns false.
    s.pressedSinceSample = s.releasedSinceSample = false;
    s.anyKeyWentDown = s.keyPressedSinceSample;
    s.anyKeyHeld = !s.keysDown.empty();
    s.keyPressedSinceSample = false;
    s.keysWentDown = std::move(s.keysPressedSinceSample);
    // A moved-from set has unspecified contents, so it is emptied explicitly before new presses
    // are collected.
    s.keysPressedSinceSample.clear();
}

void Input::Reset() {
    // Held keys are forgotten too, so a repeated "down" after this counts as a new press. The
    // click handler is kept.
    state() = State{};
    observer() = nullptr;
}

}  // namespace engine
