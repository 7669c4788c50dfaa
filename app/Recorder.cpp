/*
 * Collects input from the program's own actions and from window events into one time-ordered list
 * and saves it as a script. New actions gather in a batch that belongs to the current frame; when
 * the time moves on, the batch is given its times and appended to the settled list. A flag raised
 * while the program performs an action silences the listeners, so the same input is not taken down
 * twice. Attach must come before window input can be heard, and BeginFrame must run ahead of each
 * frame's actions.
 */
#include "app/Recorder.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"

namespace app {

using Kind = InputScript::Kind;

namespace {

// A window's pixel as the screen fraction a script gives.
engine::Vector2 Fraction(engine::Vector2 pixels) {
    // The size is raised to at least 1 to avoid dividing by zero, and the result is clamped
    // because a drag can leave the window. Pixel 540 of 1080 gives 0.5; pixel -20 gives 0.
    const float w = static_cast<float>(std::max(1, engine::Screen::Width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::Height()));
    return {std::clamp(pixels.x / w, 0.0f, 1.0f), std::clamp(pixels.y / h, 0.0f, 1.0f)};
}

InputScript::Action Make(Kind kind) {
    InputScript::Action a;
    a.kind = kind;
    return a;
}

}  // namespace

Recorder::Recorder() = default;

Recorder::~Recorder() {
    // The observer and both event handlers hold this object's address, so they must be gone before
    // it is.
    Detach();
}

// A second call does nothing, which keeps the pause and focus handlers from being connected twice.
void Recorder::Attach() {
    if (attached_) return;
    attached_ = true;
    engine::Input::SetObserver([this](const engine::Input::Change& c) { OnRawChange(c); });
    auto& pause = engine::Application::PauseChanged();
    // While an action of the program is being performed, Wrap records it, so the event it raises
    // is ignored here. The focus handler below follows the same rule.
    connections_.push_back(pause.Scoped(pause.Connect([this](bool paused) {
        if (!performing_) Record(Make(paused ? Kind::Pause : Kind::Resume));
    })));
    auto& focus = engine::Application::FocusChanged();
    connections_.push_back(focus.Scoped(focus.Connect([this](bool focused) {
        if (!performing_) Record(Make(focused ? Kind::FocusGained : Kind::FocusLost));
    })));
}

void Recorder::Detach() {
    if (!attached_) return;
    attached_ = false;
    engine::Input::SetObserver(nullptr);
    // Destroying the scoped connections is what disconnects the pause and focus handlers.
    connections_.clear();
}

// Closes the batch of the previous frame and opens one for this time. A repeated call with the
// same time leaves the batch open, so later actions still join it. The second condition lets the
// very first call through even when it comes at time 0, the initial frameTime_.
void Recorder::BeginFrame(double now) {
    if (now == frameTime_ && previousFrameTime_ >= 0) return;
    Settle();
    previousFrameTime_ = frameTime_;
    frameTime_ = now;
}

void Recorder::Perform(const InputScript::Action& action, engine::Vector2& pointer) {
    Wrap(action, [&] { InputScript::Apply(action, pointer); });
}

// The action is recorded only after it succeeds. If it throws, the flag is lowered first, since
// otherwise all later window input would be ignored, and the exception goes on to the caller.
void Recorder::Wrap(const InputScript::Action& action, const std::function<void()>& perform) {
    performing_ = true;
    try {
        perform();
    } catch (...) {
        performing_ = false;
        throw;
    }
    performing_ = false;
    Record(action);
}

// Every source ends up here, so held_ also follows presses made by a script or the autoplay. The
// action gets its time later, in Settle.
void Recorder::Record(InputScript::Action action) {
    if (action.kind == Kind::PointerDown) held_ = true;
    if (action.kind == Kind::PointerUp) held_ = false;
    batch_.push_back(std::move(action));
}

void Recorder::OnRawChange(const engine::Input::Change& change) {
    if (performing_) return;
    using C = engine::Input::Change::Kind;
    InputScript::Action a;
    a.hasPosition = true;
    a.position = Fraction(change.position);
    switch (change.kind) {
        case C::PointerDown:
            a.kind = Kind::PointerDown;
            break;
        case C::PointerUp:
            a.kind = Kind::PointerUp;
            break;
        case C::PointerMove:
            // Hovering does nothing in the game; a drag's moves between two
            // frames come down to the last one.
            if (!held_) return;
            // Press, move, move, release becomes press, last move, release. Only a move directly
            // at the end of the batch is merged, so moves on either side of another action, or in
            // different frames, stay separate.
            if (!batch_.empty() && batch_.back().kind == Kind::PointerMove) {
                batch_.back().position = a.position;
                return;
            }
            a.kind = Kind::PointerMove;
            break;
        case C::KeyDown:
            // Replaces the whole action, dropping the position filled in above, which a key does
            // not need.
            a = Make(Kind::Key);
            a.key = change.key;
            break;
        case C::KeyUp:
            // A script's key action is a press and a release before one frame.
            return;
    }
    Record(std::move(a));
}

// Spreads the batch over times ending at the frame's own. With frames at 1.98 and 2.00 and three
// actions, they land on 1.9998, 1.9999 and 2.0000.
void Recorder::Settle() {
    if (batch_.empty()) return;
    const size_t n = batch_.size();
    const double t = frameTime_;
    const double prev = previousFrameTime_ >= 0 ? previousFrameTime_ : t - 1;
    // Normally 0.0001 s. Dividing the gap by n + 1 shrinks the step for a large batch, so that its
    // first action still falls after the previous frame.
    const double step = std::min(1e-4, (t - prev) / static_cast<double>(n + 1));
    for (size_t i = 0; i < n; ++i) {
        // The last one lands on the frame's own time exactly.
        double at = t - static_cast<double>(n - 1 - i) * step;
        // Before the first frame there is no earlier time to spread into:
        // the extra actions reach the frame after.
        if (at < 0) at = static_cast<double>(i) * step;
        // Compares with the last settled time as well. Three actions recorded before the first
        // frame, at time 0, come out as 0, 0.0001 and 0.0002: the last would be 0 again without
        // this check.
        if (!actions_.empty() && at <= actions_.back().at)
            at = actions_.back().at + step;  // never out of order
        batch_[i].at = at;
        actions_.push_back(std::move(batch_[i]));
    }
    batch_.clear();
}

// Returns a copy, and leaves out the batch still open for the current frame.
std::vector<InputScript::Action> Recorder::Actions() const {
    return actions_;
}

// If the end equals the current frame's time, the batch is still open and the quit joins it as its
// last action; otherwise the batch is settled first and the quit stands alone.
bool Recorder::Write(const std::string& file, double end, std::string& error) {
    BeginFrame(end);
    // The latest action is in the batch if that has anything, else in the settled list. A run that
    // a recorded quit ended therefore gets no second one. The pointer must be read before Record,
    // which may reallocate the batch.
    const InputScript::Action* last = !batch_.empty()    ? &batch_.back()
                                      : actions_.empty() ? nullptr
                                                         : &actions_.back();
    if (!last || last->kind != Kind::Quit) Record(Make(Kind::Quit));
    Settle();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[";
    for (size_t i = 0; i < actions_.size(); ++i)
        out << (i ? ",\n " : "\n ") << InputScript::ToJson(actions_[i]).dump();
    out << "\n]\n";
    // Closing flushes the buffer, so the test below catches a full disk as well as a file that
    // could not be opened.
    out.close();
    if (!out) {
        error = "cannot write \"" + file + "\"";
        return false;
    }
    return true;
}

}  // namespace app
