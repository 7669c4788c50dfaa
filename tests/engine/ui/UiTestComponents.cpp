#include "UiTestComponents.h"

#include "engine/harness/Harness.h"

#include "engine/ui/UiMethods.h"

namespace uitest {

std::vector<std::string>& Journal() { return engine::Harness::Journal(); }

ARVELLE_REGISTER_TYPE(TapRecorder, engine::Component);
ARVELLE_UI_METHOD(TapRecorder, Mark);
ARVELLE_UI_METHOD(TapRecorder, Flag);

void TapRecorder::Describe(engine::Fields<TapRecorder>& f) {
    f("label", &TapRecorder::label)("listenDown", &TapRecorder::listenDown)(
        "listenClick", &TapRecorder::listenClick);
}

void TapRecorder::OnPointerDown(const engine::PointerEvent& e) {
    if (listenDown)
        Journal().push_back(label + ".down(" + (e.hitObject ? e.hitObject->GetName() : "") + ")");
}
void TapRecorder::OnPointerUp(const engine::PointerEvent&) {
    Journal().push_back(label + ".up");
}
void TapRecorder::OnPointerClick(const engine::PointerEvent&) {
    if (listenClick) Journal().push_back(label + ".click");
}
void TapRecorder::Mark() {
    Journal().push_back(label + ".Mark");
}
void TapRecorder::Flag(bool value) {
    Journal().push_back(label + ".Flag(" + (value ? "true" : "false") + ")");
}

ARVELLE_REGISTER_TYPE(DownOnly, engine::Component);

void DownOnly::Describe(engine::Fields<DownOnly>& f) {
    f("label", &DownOnly::label);
}

void DownOnly::OnPointerDown(const engine::PointerEvent&) {
    Journal().push_back(label + ".down");
}

}  // namespace uitest
