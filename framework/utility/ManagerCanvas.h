// The persistent screen manager: it keeps a stack of numbered layers (layer
// objects under the manager, index = layer number) and, when a request
// arrives through CallCanvasShow, loads the screen template from the
// resources, replaces whatever was on the screen's layer with one copy of it
// and hands the request's data to the screen. Modules may adjust a new copy
// through CallCanvasCreated before it becomes visible. One manager lives for
// the whole run; a second one destroys its own object.
#pragma once

#include <vector>

#include "engine/async/Task.h"
#include "engine/base/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/ActionSortedSingle.h"
#include "framework/utility/BaseM.h"
#include "framework/utility/DataCanvas.h"

namespace Loomkit {

class ManagerCanvas : public BaseM {
    ARVELLE_TYPE(ManagerCanvas, BaseM)
public:
    // Requests to show a screen; the manager listens at order 0.
    static inline Brightloom::ActionSortedSingle<DataCanvas> CallCanvasShow;
    // A screen copy was made and is still inactive.
    static inline Brightloom::ActionSortedSingle<engine::Ref<engine::SceneObject>>
        CallCanvasCreated;
    static inline engine::Ref<ManagerCanvas> ins;

    // Makes sure layers 0 to `count` exist, named "Layer_<n>".
    void IncreaseLayers(int count);
    engine::Task<void> ListenShowCanvas(DataCanvas dataCanvas);

    // The template of one layer (authored; kept inactive).
    engine::Ref<engine::RectTransform> layerPrefab;
    std::vector<engine::Ref<engine::RectTransform>> layers;

protected:
    bool TryRegister(bool register_) override;
};

}  // namespace Loomkit
