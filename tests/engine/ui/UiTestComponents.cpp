/*
 * Implements the recorder components by appending one line per received call, prefixed with the
 * component's label, to the harness's own journal, so tests can compare the order of calls across
 * objects.
 */
#include "UiTestComponents.h"

#include "engine/core/Fields.h"
#include "engine/harness/Harness.h"

namespace uitest {

std::vector<std::string>& Journal() {
    return engine::Harness::Journal();
}

void TapRecorder::Describe(engine::Fields<TapRecorder>& f) {
    ARVELLE_FIELDS(f, label, listenDown, listenClick);
}

void TapRecorder::OnPointerDown(const engine::PointerEvent& e) {
    if (listenDown)
        Journal().push_back(label + ".down(" + (e.hitObject ? e.hitObject->GetName() : "") + ")");
}
void TapRecorder::OnPointerUp(const engine::PointerEvent&) {
    // Unlike down and click, the release has no switch and is recorded regardless of both listen
    // flags.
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

void DownOnly::Describe(engine::Fields<DownOnly>& f) {
    ARVELLE_FIELDS(f, label);
}

void DownOnly::OnPointerDown(const engine::PointerEvent&) {
    Journal().push_back(label + ".down");
}

}  // namespace uitest
