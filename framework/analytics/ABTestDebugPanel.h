// The A/B debug panel ("Brightloom/ABTestCanvas"): one row per A/B test of
// the analytics core, each with the test's name, its current group, one
// button per group that overrides the device's group and a reset that clears
// the override. A panel button deletes every stored preference of the
// application; the close button destroys the panel. The debug options open
// it through Analytics::ShowABTestPanel.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"

namespace Brightloom {

class ABTestDebugPanel : public engine::Behaviour {
    ARVELLE_TYPE(ABTestDebugPanel, engine::Behaviour)
public:
    void Close();
    void DeleteAllPrefs();

    // Authored: where the rows go, and the row template.
    engine::Ref<engine::RectTransform> listRoot;
    engine::Ref<engine::Template> rowTemplate;
    // Pixels between the tops of two rows.
    float rowHeight = 190;

protected:
    void Start() override;
};

}  // namespace Brightloom
