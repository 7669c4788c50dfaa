// The one place where game events reach analytics: pressing start reports a
// level start and the success screen's continue button a level success, with
// levels numbered from 1. The continue event carries the saved index as it
// stands when the button is pressed; the success screen's money step has
// already moved it on by then, so start and success of one level carry the
// same number. No event reports a failed level: a level is left only by
// winning it or by restarting the scene.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Arvelle::core {

class AnalyticsLogger : public engine::Behaviour {
    ARVELLE_TYPE(AnalyticsLogger, engine::Behaviour)
public:
    void OnGameContinueClick();
    void OnGameStarted();
    // Kept for the success event; nothing subscribes it.
    void OnGameSuccess();

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Arvelle::core
