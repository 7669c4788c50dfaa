/*
 * Drives ManagerCanvas through its static CallCanvasShow event and checks where a screen lands,
 * when it receives its data and how it is removed. The fixture writes two screen templates as
 * resources and instantiates a manager, whose layers become the parents of the shown copies. Show
 * sends a request and steps frames until the returned task completes, so later checks see the
 * finished result. NotingScreen reports through the Harness journal, and a handler on
 * CallCanvasCreated sees a copy before it is displayed.
 */
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "framework/utility/CanvasBase.h"
#include "framework/utility/ManagerCanvas.h"

using engine::Ref;
using engine::SceneObject;
using Loomkit::DataCanvas;
using Loomkit::ManagerCanvas;

namespace canvastest {

// A screen that notes the data it was handed and whether it was already
// visible then.
class NotingScreen : public Loomkit::CanvasBase {
    ARVELLE_TYPE(NotingScreen, Loomkit::CanvasBase)
public:
    // The cast throws unless the value holds exactly a std::string. Requests for this screen
    // therefore wrap their text in std::string, since a bare literal would be stored as a
    // character pointer.
    void CustomData(const std::any& customData) override {
        engine::Harness::Journal().push_back(std::any_cast<std::string>(customData) + " visible=" +
                                             (Owner().IsActiveInHierarchy() ? "yes" : "no"));
    }
};

void NotingScreen::Describe(engine::Fields<NotingScreen>&) {}

}  // namespace canvastest

namespace {

const char* kManager = R"({"name": "Canvases", "rect": true,
    "components": [{"type": "ManagerCanvas", "canDebug": true, "layerPrefab": {"ref": "LayerPrefab"}}],
    "children": [{"name": "LayerPrefab", "rect": true}]})";

// A screen whose canvas says layer 4. The manager reads the canvas and the
// screen component while the copy is still inactive.
const char* kShop = R"({"name": "Shop", "rect": true,
    "components": [{"type": "Canvas", "sortingOrder": 4}, {"type": "NotingScreen"}]})";

struct CanvasTest : ::testing::Test {
    engine::Harness h;
    ManagerCanvas* manager = nullptr;

    // Runs once before the first test of the suite, so the type is known by the time a template
    // naming it is instantiated.
    static void SetUpTestSuite() { engine::RegisterType<canvastest::NotingScreen>(); }
    void SetUp() override {
        h.WriteResource("test/screens/Shop.json", kShop);
        h.WriteResource("test/screens/Plain.json", R"({"name": "Plain", "rect": true,
            "components": [{"type": "Canvas"}, {"type": "CanvasBase"}]})");
        manager = h.Instantiate(kManager).GetComponent<ManagerCanvas>();
    }
    // An asynchronous load finishes on a worker thread, so the frames are
    // stepped until the request has been handled.
    void Show(DataCanvas request) {
        engine::Task<void> shown = ManagerCanvas::CallCanvasShow.Invoke(std::move(request));
        // At most 500 rounds with a pause of one millisecond each, so a load that never finishes
        // fails the assertion below instead of hanging. A request that completes at once takes no
        // step at all.
        for (int i = 0; i < 500 && !shown.IsCompleted(); ++i) {
            h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(shown.IsCompleted());
    }
    // Children waiting to be destroyed are skipped, because a replaced screen can still be in the
    // list for a while. An index with no layer makes at() throw.
    std::vector<std::string> ChildNames(int layer) {
        std::vector<std::string> names;
        for (auto& c : manager->layers.at(static_cast<size_t>(layer))->Owner().Children())
            if (!c->IsDestroyPending()) names.push_back(c->GetName());
        return names;
    }
};

}  // namespace

TEST_F(CanvasTest, TheManagerWakesWithLayersZeroToTen) {
    ASSERT_EQ(ManagerCanvas::ins.Get(), manager);
    ASSERT_EQ(manager->layers.size(), 11u);
    for (size_t i = 0; i < manager->layers.size(); ++i) {
        EXPECT_EQ(manager->layers[i]->Owner().GetName(), "Layer_" + std::to_string(i));
        EXPECT_TRUE(manager->layers[i]->Owner().IsActiveSelf());
    }
    EXPECT_FALSE(manager->layerPrefab->Owner().IsActiveSelf());
    EXPECT_EQ(manager->Owner().GetScene()->GetName(), "DontDestroyOnLoad");
}

TEST_F(CanvasTest, AScreenLandsOnItsLayerAndTakesItsSortingOrder) {
    struct Case {
        int layerCustom;
        bool loadAsync;
        int expected;
    };
    // With -1 the canvas's own order of 4 decides, while 0 is a real layer and not a default.
    // Layer 15 lies beyond the eleven made at the start, so the list grows to 16 and the gap from
    // 11 to 14 is filled as well.
    const Case cases[] = {{-1, false, 4}, {3, false, 3}, {0, true, 0}, {15, false, 15}};
    for (const Case& c : cases) {
        Show({"test/screens/Shop", c.layerCustom, c.loadAsync, std::string("shop")});
        ASSERT_GT(manager->layers.size(), static_cast<size_t>(c.expected));
        ASSERT_EQ(ChildNames(c.expected), (std::vector<std::string>{"Shop"}))
            << "layerCustom " << c.layerCustom;
        SceneObject& copy =
            *manager->layers[static_cast<size_t>(c.expected)]->Owner().Children()[0];
        EXPECT_TRUE(copy.IsActiveSelf());
        // The template says 4, so on the other layers this shows that the copy's order was
        // overwritten to match its layer.
        EXPECT_EQ(copy.GetComponent<engine::Canvas>()->sortingOrder, c.expected);
    }
    ASSERT_EQ(manager->layers.size(), 16u);
    for (int i = 11; i <= 15; ++i)
        EXPECT_EQ(manager->layers[static_cast<size_t>(i)]->Owner().GetName(),
                  "Layer_" + std::to_string(i));
}

TEST_F(CanvasTest, TheScreenGetsItsDataBeforeItIsVisible) {
    Show({"test/screens/Shop", -1, false, std::string("gold")});
    EXPECT_EQ(engine::Harness::Journal(), (std::vector<std::string>{"gold visible=no"}));
    // The request gave no layer, so the screen is looked up on layer 4, the order set in its
    // template.
    auto* screen = manager->layers[4]->Owner().GetComponentInChildren<Loomkit::CanvasBase>(true);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsRegistered());
}

TEST_F(CanvasTest, AScreenThatReadsNoDataWarnsWhenItIsHandedSome) {
    Show({"test/screens/Plain", 2, false, std::string("unused")});
    // An empty std::any does not count as data, so this second request adds no warning to the one
    // from the first.
    Show({"test/screens/Plain", 3, false, std::any{}});
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Warning),
              (std::vector<std::string>{"Plain:Looks Like You Forgot to Override CustomData!"}));
}

TEST_F(CanvasTest, ASecondScreenOnALayerReplacesTheFirst) {
    Show({"test/screens/Shop", 5, false, std::string("first")});
    // A Ref turns false once its object is gone, so it can be tested after the replacement, when a
    // plain pointer would dangle.
    Ref<SceneObject> first(manager->layers[5]->Owner().Children()[0].get());
    Show({"test/screens/Plain", 5, false, std::any{}});
    EXPECT_FALSE(first);
    EXPECT_EQ(ChildNames(5), (std::vector<std::string>{"Plain"}));
}

TEST_F(CanvasTest, CreatedHandlersSeeTheCopyBeforeItIsShown) {
    std::vector<std::string> seen;
    ManagerCanvas::CallCanvasCreated.Register(
        true, [&seen](Ref<SceneObject> copy) -> engine::Task<void> {
            seen.push_back(copy->GetName() + (copy->IsActiveSelf() ? " active" : " inactive"));
            // The handler has nothing to wait for, so it hands back a task that is already
            // finished.
            return engine::Task<void>::CompletedTask();
        });
    Show({"test/screens/Shop", 1, false, std::string("x")});
    EXPECT_EQ(seen, (std::vector<std::string>{"Shop inactive"}));
}

TEST_F(CanvasTest, AMissingTemplateShowsNothingAndLogsAnError) {
    Show({"test/screens/Nowhere", 1, false, std::any{}});
    // The message begins with the name of the manager's object. Show has also asserted that the
    // task completed, so a missing template does not leave the caller waiting.
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Error),
              (std::vector<std::string>{"Canvases:originalNotFound:test/screens/Nowhere"}));
    EXPECT_TRUE(ChildNames(1).empty());
}

TEST_F(CanvasTest, RemoveCanvasUnregistersAndDestroysTheScreenAFrameLater) {
    Show({"test/screens/Shop", 2, false, std::string("x")});
    auto* screen = manager->layers[2]->Owner().GetComponentInChildren<Loomkit::CanvasBase>(true);
    ASSERT_NE(screen, nullptr);
    Ref<SceneObject> object(screen->Owner());
    Brightloom::ExtTask::Skip(screen->RemoveCanvas());
    // Unregistering takes effect within the call, while the object itself is still alive and goes
    // away only during the steps that follow.
    EXPECT_FALSE(screen->IsRegistered());
    EXPECT_TRUE(object);
    h.Step(3);
    EXPECT_FALSE(object);
}

TEST_F(CanvasTest, ASecondManagerDestroysItself) {
    Ref<SceneObject> second(h.Instantiate(kManager));
    h.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(ManagerCanvas::ins.Get(), manager);
    // The rejected manager must leave no handler behind, as two entries here would mean that each
    // request is handled twice.
    EXPECT_EQ(ManagerCanvas::CallCanvasShow.actionSortedSingle.sortedList.at(0)->ToList().size(),
              1u);
}
