/*
 * Turns a show request into a screen on a numbered layer. The live manager, held in ins, builds
 * its layers and then listens on CallCanvasShow. ListenShowCanvas handles a request as a task: it
 * loads the template, copies it inactive, empties the chosen layer, moves the copy there, awaits
 * the CallCanvasCreated handlers, and then passes the data, registers the screen and activates it.
 * Since the task suspends along the way, objects used after a wait have to be checked again.
 */
#include "framework/utility/ManagerCanvas.h"

#include "engine/base/Log.h"
#include "engine/base/StaticState.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "framework/core/ExtTask.h"
#include "framework/utility/CanvasBase.h"
#include "framework/utility/ExtTransform.h"

namespace Loomkit {

using Brightloom::ExtTask;

namespace {

// The constant exists for its initialiser, which installs the reset callback during static
// initialisation.
const bool resetRegistered = engine::StaticState::OnReset(engine::ResetStage::Services, [] {
    ManagerCanvas::CallCanvasShow.ClearAll();
    ManagerCanvas::CallCanvasShow.actionSortedSingle.ClearBuffer();
    ManagerCanvas::CallCanvasCreated.ClearAll();
    ManagerCanvas::CallCanvasCreated.actionSortedSingle.ClearBuffer();
    ManagerCanvas::ins = nullptr;
});

}  // namespace

void ManagerCanvas::Describe(engine::Fields<ManagerCanvas>& f) {
    ARVELLE_FIELDS(f, layerPrefab);
}

bool ManagerCanvas::TryRegister(bool register_) {
    const Brightloom::TaskDelegate<DataCanvas> listener(this, &ManagerCanvas::ListenShowCanvas);
    if (!register_) {
        // Only the live manager holds the listener; a second manager that
        // destroyed itself never registered it.
        if (ins.Get() == this) {
            CallCanvasShow.Register(false, listener, "Client", 0, false);
            ins = nullptr;
        }
        return false;
    }
    if (ins && ins.Get() != this) {
        // Returning false leaves this manager unregistered, so its OnDestroy does not reach
        // TryRegister and the live manager's listener stays.
        engine::Destroy(Owner());
        return false;
    }
    ins = this;
    if (!Owner().GetParent()) engine::SceneObject::DontDestroyOnLoad(Owner());
    if (layerPrefab) layerPrefab->Owner().SetActive(false);
    // Makes layers 0 to 10, eleven in all, before the listener can receive a request.
    IncreaseLayers(10);
    CallCanvasShow.Register(true, listener, "Client", 0, false);
    return true;
}

void ManagerCanvas::IncreaseLayers(int count) {
    if (!layerPrefab) {
        engine::Log::Error(GetName() + ":IncreaseLayers:layerPrefab:null");
        return;
    }
    // count is the highest index wanted, not a number to add: with 11 layers, 12 adds Layer_11 and
    // Layer_12, while 10 adds nothing.
    for (int i = static_cast<int>(layers.size()); i <= count; ++i) {
        engine::SceneObject& layer = engine::Instantiate(layerPrefab->Owner(), &GetTransform());
        layer.SetName("Layer_" + std::to_string(i));
        layer.SetActive(true);
        layers.emplace_back(dynamic_cast<engine::RectTransform*>(&layer.GetTransform()));
    }
}

// The request is taken by value so that it lives in the coroutine's frame across the waits.
engine::Task<void> ManagerCanvas::ListenShowCanvas(DataCanvas dataCanvas) {
    if (canDebug) engine::Log::Message(GetName() + ":ListenShowCanvas:" + dataCanvas.nameCanvas);

    engine::Ref<engine::Template> original;
    if (dataCanvas.loadAsync) {
        engine::Resources::UnloadUnusedAssets();
        auto request = engine::Resources::LoadAsync(dataCanvas.nameCanvas);
        // The wait is made apart from the co_await, whose argument temporaries
        // the compiler can destroy twice (here: the request the lambda holds).
        engine::Task<void> loaded = ExtTask::WaitUntil([request] { return request->isDone; }, 100);
        co_await loaded;
        original = dynamic_cast<engine::Template*>(request->asset);
    } else {
        original = engine::Resources::Load<engine::Template>(dataCanvas.nameCanvas);
        co_await ExtTask::Delay(0);
    }
    if (!original) {
        engine::Log::Error(GetName() + ":originalNotFound:" + dataCanvas.nameCanvas);
        co_return;
    }
    const std::string templateName = original->GetName();
    if (canDebug) engine::Log::Message(templateName + ":Loaded");

    // The copy is made inactive straight away (the template itself is left
    // as it is) and searched with its inactive objects: an inactive tree
    // would otherwise show neither its canvas nor its screen component.
    engine::SceneObject& copy = engine::Instantiate(*original, &GetTransform(), false);
    engine::Ref<engine::SceneObject> copyRef(copy);
    engine::Canvas* canvas = copy.GetComponentInChildren<engine::Canvas>(true);
    int selectedLayer = canvas ? canvas->sortingOrder : 0;
    // A template with sorting order 5 goes to layer 5 when layerCustom is -1, but to layer 3 when
    // it is 3. The default of 0 selects layer 0.
    if (dataCanvas.layerCustom >= 0) selectedLayer = dataCanvas.layerCustom;

    IncreaseLayers(selectedLayer);
    // Layers can still be short when layerPrefab is null. A negative sorting order also ends here,
    // because the cast turns it into a huge index.
    if (static_cast<size_t>(selectedLayer) >= layers.size() || !layers[selectedLayer]) {
        engine::Destroy(copy);
        co_return;
    }
    engine::RectTransform& layer = *layers[selectedLayer];
    // Emptied before the copy moves in; the other way round the new screen would be destroyed with
    // the old ones.
    ExtTransform::DestroyChildren(layer);
    copy.GetTransform().SetParent(&layer, false);

    co_await CallCanvasCreated.Invoke(copyRef, viewId);
    // A handler may have destroyed the copy during the wait, which is why it is reached through
    // copyRef from here on.
    if (!copyRef) co_return;

    canvas = copyRef->GetComponentInChildren<engine::Canvas>(true);
    if (canvas)
        canvas->sortingOrder = selectedLayer;
    else if (engine::Application::IsEditor() && canDebug)
        engine::Log::Warning(templateName + ":Has not canvas component");

    if (auto* screen = copyRef->GetComponentInChildren<CanvasBase>(true)) {
        // The data comes before registration and activation, so TryRegister can already use it. If
        // registration succeeds, a later Awake finds the state already true and does nothing.
        screen->CustomData(dataCanvas.dataCustom);
        screen->SetIsRegistered(true);
    } else if (engine::Application::IsEditor() && canDebug) {
        engine::Log::Warning(templateName + ":Inherit from CanvasBase for better usage");
    }
    copyRef->SetActive(true);
}

}  // namespace Loomkit
