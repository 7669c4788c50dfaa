// The rating popup that the debug console opens: one copy of the screen
// template "Brightloom/RateCanvas" at a time. Four or five stars open the
// game's store page; any star, or "no thanks", closes it. The template binds
// its star buttons to StarClicked1 to StarClicked5 and its last button to
// NoThanksClicked.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace Loomkit {

class RatePopup : public engine::Behaviour {
    ARVELLE_TYPE(RatePopup, engine::Behaviour)
public:
    static constexpr const char* TemplatePath = "Brightloom/RateCanvas";

    static void Show();
    void StarClicked(int stars);
    void NoThanksClicked();

    // The UI's star buttons.
    void StarClicked1() { StarClicked(1); }
    void StarClicked2() { StarClicked(2); }
    void StarClicked3() { StarClicked(3); }
    void StarClicked4() { StarClicked(4); }
    void StarClicked5() { StarClicked(5); }

    static inline engine::Ref<RatePopup> instance;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Loomkit
