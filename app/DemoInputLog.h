// Writes the player's input as the demo scene sees it to the log: pointer
// down, drag and up (in pixels), pause and focus changes. Input scripts can
// be checked against these lines. Linked into the player only.
#pragma once

#include "engine/base/Math.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace app {

class DemoInputLog : public engine::Behaviour {
    ARVELLE_TYPE(DemoInputLog, engine::Behaviour)
public:
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

protected:
    void Update() override;

private:
    engine::Vector2 last_{0, 0};
};

}  // namespace app
