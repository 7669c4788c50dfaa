/*
 * Polls the pointer on each update and turns its state into log lines, while pause and focus lines
 * come from callbacks. The position kept from the previous update is what tells a drag from a
 * pointer held still.
 */
#include "app/DemoInputLog.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"

namespace app {

void DemoInputLog::Describe(engine::Fields<DemoInputLog>&) {}

namespace {
std::string Pixels(engine::Vector2 p) {
    return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")";
}
}  // namespace

void DemoInputLog::Update() {
    engine::Vector2 p = engine::Input::PointerPosition();
    if (engine::Input::PointerWentDown())
        engine::Log::Message("DemoInputLog: pointer down at " + Pixels(p));
    else if (engine::Input::PointerHeld() && p != last_)
        engine::Log::Message("DemoInputLog: pointer dragged to " + Pixels(p));
    // Tested apart from the chain above, so a press and a release reported in the same update log
    // both lines.
    if (engine::Input::PointerWentUp())
        engine::Log::Message("DemoInputLog: pointer up at " + Pixels(p));
    last_ = p;
}

void DemoInputLog::OnApplicationPause(bool paused) {
    engine::Log::Message(paused ? "DemoInputLog: paused" : "DemoInputLog: resumed");
}

void DemoInputLog::OnApplicationFocus(bool focused) {
    engine::Log::Message(focused ? "DemoInputLog: focus gained" : "DemoInputLog: focus lost");
}

}  // namespace app
