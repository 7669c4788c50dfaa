/*
 * Shows one rating popup at a time, guarded by the static instance: Show returns early while it is
 * set, both button handlers destroy the popup's object, and OnDestroy clears it for the next Show.
 */
#include "framework/utility/RatePopup.h"

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/platform/Application.h"

namespace Loomkit {

namespace {

const bool kReset = engine::StaticState::OnReset(engine::ResetStage::Services,
                                                 [] { RatePopup::instance = nullptr; });

}  // namespace

void RatePopup::Describe(engine::Fields<RatePopup>&) {}

void RatePopup::Show() {
    if (instance) return;
    auto screen = engine::Resources::Load<engine::Template>(TemplatePath);
    if (!screen) {
        engine::Log::Error(std::string("RatePopup:Show:") + TemplatePath + ":null");
        return;
    }
    engine::SceneObject& copy = engine::Instantiate(*screen);
    // Passing true includes inactive children, so the guard is set even if the popup's Awake has
    // not run.
    instance = copy.GetComponentInChildren<RatePopup>(true);
}

void RatePopup::Awake() {
    instance = this;
}

void RatePopup::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void RatePopup::StarClicked(int stars) {
    // One to three stars skip the store and only close. The market scheme is Android's, with the
    // application's identifier as the package name.
    if (stars >= 4)
        engine::Application::OpenURL("market://details?id=" + engine::Application::Identifier());
    engine::Destroy(Owner());
}

void RatePopup::NoThanksClicked() {
    engine::Destroy(Owner());
}

}  // namespace Loomkit
