// Boots the engine headless with the framework attached and checks the
// start-up timeline: which stage and order runs at which start-up point and
// frame, the persistent hub object, and the main-thread pump starting at
// order -10 one pump pass after the first scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Time.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneManager.h"
#include "engine/harness/Harness.h"
#include "engine/platform/Folders.h"
#include "framework/core/ExtTask.h"
#include "framework/core/Helper.h"
#include "framework/core/LoomApp.h"
#include "framework/core/MnEvents.h"
#include "framework/core/MnThread.h"

namespace fs = std::filesystem;
using namespace Brightloom;
using engine::Task;

namespace timelinetest {

// A function-local static, so the scene component and callbacks without captures can reach the
// journal, and it is built on first use. It outlives a single test run, which is why the test
// clears it at the start.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Adds the frame number, so comparing journals checks both the order of events and the frame they
// fell in: "OnStart@1" ran in frame 1.
void Note(const std::string& what) {
    Journal().push_back(what + "@" + std::to_string(engine::Time::frameCount));
}

bool HubExists() {
    return engine::SceneObject::Find("Brightloom.App") != nullptr;
}

// A component of the first scene: it wakes while the scene loads.
class SceneProbe : public engine::Behaviour {
    ARVELLE_TYPE(SceneProbe, engine::Behaviour)
protected:
    void Awake() override { Note(std::string("scene.Awake hub=") + (HubExists() ? "yes" : "no")); }
};

// The component has no fields to describe; the scene's JSON gives just its type.
void SceneProbe::Describe(engine::Fields<SceneProbe>&) {}

// Reads the order numbers from a stage's sorted list. An order shows up once however many
// callbacks share it.
template <class T>
std::vector<int> Orders(ActionSortedSingle<T>& list) {
    std::vector<int> orders;
    for (auto& [order, set] : list.actionSortedSingle.sortedList) orders.push_back(order);
    return orders;
}

// Completes at once, so a probe never delays the orders after it. A later frame number in the
// journal therefore comes from some other callback's wait.
Task<void> Probe(std::string what) {
    Note(what);
    return Task<void>::CompletedTask();
}

// A probe beside the app backend bridge at order -20; like the bridge, it
// yields once to the task pump before it completes.
Task<void> YieldingFirst(std::any) {
    // Noted before the yield, so the entry carries frame 0. The orders after -20 can't start until
    // the yield is over, which moves them to frame 1.
    Note("AfterSceneLoad:-20");
    co_await ExtTask::Yield();
}

// Owns a fresh folder with the scene file in it and removes both when it goes out of scope. The
// test declares it before the harness, so the file is there for the boot and for the later reload.
struct TempScene {
    fs::path file;
    explicit TempScene(const std::string& json) {
        // mkdtemp replaces the six X characters in place, so the path has to be a writable string
        // and not a temporary or a literal.
        std::string pattern = (fs::temp_directory_path() / "arvelle-scene-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        file = fs::path(pattern) / "First.json";
        std::ofstream(file) << json;
    }
    ~TempScene() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(file.parent_path(), ec);
    }
};

}  // namespace timelinetest

using namespace timelinetest;

TEST(StartupTimeline, StagesOrdersHubObjectAndPumpFollowTheStartUpPoints) {
    // The type has to be known before the boot loads the first scene, whose JSON refers to it by
    // name.
    engine::RegisterType<timelinetest::SceneProbe>();
    Journal().clear();
    TempScene scene(R"({"name": "First", "objects": [
        {"name": "Probe", "components": [{"type": "SceneProbe"}]},
        {"name": "HandPlacedHub", "components": [{"type": "LoomApp"}]}]})");
    engine::HarnessOptions options;
    // Without an automatic boot, the framework and the test's own hook can both be attached before
    // the first start-up point is reached.
    options.boot = false;
    options.firstScene = scene.file.string();
    engine::Harness h(options);
    // Attached before the test's hook is added: hooks of the same point run in the order they were
    // added, so the snapshots below see the framework's registrations already made.
    LoomApp::AttachToEngine();

    std::vector<int> registeredAfterAssemblies, registeredBeforeScene, registeredAfterScene,
        registeredPause, registeredFocus;
    bool saveFolderAtRegistration = false;
    // Starts at a value the check doesn't accept, so a hook that never ran can't pass for a
    // culture fixed at time 0.
    float cultureFixedAt = -2;
    // Runs at the registration point right after the framework's routine.
    engine::Engine::AddStartupHook(engine::StartupPoint::SubsystemRegistration, [&] {
        // The snapshots come before the test's own Register calls; otherwise orders such as -2 and
        // 11 would show up among the framework's.
        registeredAfterAssemblies = Orders(LoomApp::InitAfterAssembliesLoaded);
        registeredBeforeScene = Orders(LoomApp::InitBeforeSceneLoad);
        registeredAfterScene = Orders(LoomApp::InitAfterSceneLoad);
        registeredPause = Orders(LoomApp::OnApplication_Pause);
        registeredFocus = Orders(LoomApp::OnApplication_Focus);
        saveFolderAtRegistration =
            fs::is_directory(engine::Folders::PersistentDataPath() + "/LoomSave");
        cultureFixedAt = Helper::timeFixCultureInfo;

        // The probes sit just outside the framework's orders -1 and 10. At 11 the framework's
        // stage work is done, so the interstitial close event already has its two forwarders.
        LoomApp::InitAfterAssembliesLoaded.Register(
            true, [](std::any) { return Probe("AfterAssemblies:-2"); }, "Client", -2);
        LoomApp::InitAfterAssembliesLoaded.Register(
            true,
            [](std::any) {
                return Probe("AfterAssemblies:11 forwarders=" +
                             std::to_string(MnEvents::OnClose_Interstitial.Count()));
            },
            "Client", 11);
        // These two bracket the framework's order -11. The second still finds no hub, while the
        // scene's Awake does: the hub object is made after this stage's orders and before the
        // scene loads.
        LoomApp::InitBeforeSceneLoad.Register(
            true, [](std::any) { return Probe("BeforeSceneLoad:-12"); }, "Client", -12);
        LoomApp::InitBeforeSceneLoad.Register(
            true,
            [](std::any) {
                return Probe(std::string("BeforeSceneLoad:-10 hub=") +
                             (HubExists() ? "yes" : "no"));
            },
            "Client", -10);
        LoomApp::InitAfterSceneLoad.Register(true, &YieldingFirst, "Client", -20);
        // Together with the probe at -9, this brackets order -10, where the pump starts: off at
        // -19, on at -9.
        LoomApp::InitAfterSceneLoad.Register(
            true,
            [](std::any) {
                return Probe(std::string("AfterSceneLoad:-19 pump=") +
                             (MnThread::IsPumping() ? "on" : "off"));
            },
            "Client", -19);
        LoomApp::InitAfterSceneLoad.Register(
            true,
            [](std::any) {
                return Probe(std::string("AfterSceneLoad:-9 pump=") +
                             (MnThread::IsPumping() ? "on" : "off"));
            },
            "Client", -9);
        LoomApp::InitBeforeStart.Register(
            true, [](std::any) { return Probe("BeforeStart:1"); }, "Client", 1);
        LoomApp::InitOnStart.Register(true, [](std::any) { return Probe("OnStart"); });
        // Queued at the earliest point, long before there is a pump, to show that the entry is
        // kept until the first pass.
        MnThread::ExecuteInThread([] { Note("queued before the pump"); });
    });

    h.Boot();
    Note("boot returned");
    // Frame 1 brings the hub's start and the rest of the AfterSceneLoad stage, and frame 2 the
    // pump's first pass. The third step would expose a late or repeated entry.
    h.Step(3);

    // The table's registrations, all in place before the first stage ran.
    EXPECT_EQ(registeredAfterAssemblies, (std::vector<int>{-1, 10}));
    EXPECT_EQ(registeredBeforeScene, (std::vector<int>{-11}));
    EXPECT_EQ(registeredAfterScene, (std::vector<int>{-20, -19, -18, -10, -6, -1, 1}));
    EXPECT_EQ(registeredPause, (std::vector<int>{-10}));
    EXPECT_EQ(registeredFocus, (std::vector<int>{-10}));
    EXPECT_TRUE(saveFolderAtRegistration);
    EXPECT_EQ(cultureFixedAt, 0.0f) << "the culture is fixed at the earliest point";

    // The yield at -20 splits the AfterSceneLoad stage. Control returns to the boot, so
    // BeforeStart still runs in frame 0, and orders -19 to -9 follow in frame 1 after OnStart. The
    // pump starts among them but yields before its first pass, so the queued action waits for
    // frame 2.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "AfterAssemblies:-2@0",
                             "AfterAssemblies:11 forwarders=2@0",
                             "BeforeSceneLoad:-12@0",
                             "BeforeSceneLoad:-10 hub=no@0",
                             "scene.Awake hub=yes@0",
                             "AfterSceneLoad:-20@0",
                             "BeforeStart:1@0",
                             "boot returned@0",
                             "OnStart@1",
                             "AfterSceneLoad:-19 pump=off@1",
                             "AfterSceneLoad:-9 pump=on@1",
                             "queued before the pump@2",
                         }));

    // The one hub lives in the persistent scene; the hand-placed one is gone.
    engine::SceneObject* hub = engine::SceneObject::Find("Brightloom.App");
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->GetScene(), &engine::SceneManager::PersistentScene());
    EXPECT_EQ(&LoomApp::ins->Owner(), hub);
    EXPECT_EQ(engine::SceneObject::Find("HandPlacedHub"), nullptr);

    // The same scene brings in its hand-placed hub again, so the reload tests both that the first
    // hub survives and that a newcomer doesn't take its place.
    engine::SceneManager::LoadScene(scene.file.string());
    h.Step(2);
    EXPECT_EQ(engine::SceneObject::Find("Brightloom.App"), hub) << "outlives the reload";
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "OnStart@1"), 1);
}
