/*
 * Builds the panel's rows once, in Start, from the live test list, and leaves each row to fill
 * itself by test name. Without a root or a template the panel stays empty.
 */
#include "framework/analytics/ABTestDebugPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/platform/Preferences.h"
#include "framework/analytics/ABTestListElement.h"
#include "framework/analytics/Analytics.h"

namespace Brightloom {

void ABTestDebugPanel::Describe(engine::Fields<ABTestDebugPanel>& f) {
    ARVELLE_FIELDS(f, listRoot, rowTemplate, rowHeight);
}

void ABTestDebugPanel::Start() {
    engine::RectTransform* root = listRoot.Get();
    engine::Template* row = rowTemplate.Get();
    if (!root || !row) return;
    // Rows go downwards, so y falls: with a height of 190 they sit at 0, -190 and -380.
    float y = 0;
    for (const ABTest& test : Analytics::GetABTests()) {
        engine::SceneObject& object = engine::Instantiate(*row, root);
        if (auto* rect = object.GetComponent<engine::RectTransform>()) {
            rect->anchoredPosition = {0, y};
            rect->UpdateLayout();
        }
        if (auto* element = object.GetComponent<ABTestListElement>()) element->Setup(test.Name);
        y -= rowHeight;
    }
}

void ABTestDebugPanel::Close() {
    Analytics::HideABTestPanel();
}

void ABTestDebugPanel::DeleteAllPrefs() {
    engine::Preferences::DeleteAll();
    // Written out at once, so the deletion holds even if the application is killed next.
    engine::Preferences::Save();
}

}  // namespace Brightloom
