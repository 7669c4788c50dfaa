/*
 * Pins down the order of component callbacks, the fixed and scaled clock, deferred destruction,
 * scene changes and object lookup. Probe components append their callbacks to a journal, usually
 * the one owned by the Harness, and h.Step runs whole frames whose entries are then compared. Many
 * tests clear the journal after setup so that the wake-up entries do not mix with the frame under
 * test. Destruction and scene loads take effect at the end of a frame, so their results are
 * checked after a Step. Ref handles show whether an object is still alive, since they turn false
 * once it is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Probe.h"
#include "engine/base/Time.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/harness/Harness.h"

using namespace engine;
using enginetest::Probe;

namespace {

using Journal = std::vector<std::string>;

// Entries of `journal` that start with one of the given names.
Journal Only(const Journal& journal, const std::string& prefix) {
    Journal out;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(out),
                 [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    return out;
}

}  // namespace

TEST(Lifecycle, CreationWakesParentFirstComponentsInOrder) {
    Harness h;
    Journal& j = h.Journal();
    auto& parent = SceneObject::Create("P");
    // Switched off before any component is added; on an active object, each AddComponent would
    // wake its component at once and hide the order under test.
    parent.SetActive(false);
    parent.AddComponent<Probe>("p1", &j);
    parent.AddComponent<Probe>("p2", &j);
    auto& child = SceneObject::Create("C", &parent.GetTransform());
    child.AddComponent<Probe>("c", &j);
    EXPECT_TRUE(j.empty()) << "an inactive object does not wake";

    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"p1.Awake", "p1.OnEnable", "p2.Awake", "p2.OnEnable", "c.Awake",
                          "c.OnEnable"}));
}

TEST(Lifecycle, StartRunsOnceBeforeFirstUpdate) {
    Harness h;
    Journal& j = h.Journal();
    auto& o = SceneObject::Create("O");
    auto& p = o.AddComponent<Probe>("p", &j);
    h.Step(3);
    EXPECT_EQ(Only(j, "p.Start").size(), 1u);
    auto start = std::find(j.begin(), j.end(), "p.Start");
    auto update = std::find(j.begin(), j.end(), "p.Update");
    // Both iterators come from the same journal, so a smaller one means an earlier entry. A
    // missing Start would give the end and fail here.
    EXPECT_LT(start, update);
    EXPECT_EQ(p.updates, 3);
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsBeforeTheFrameEnds) {
    Harness h;
    Journal& j = h.Journal();
    auto& spawner = SceneObject::Create("S").AddComponent<Probe>("s", &j);
    Probe* spawned = nullptr;
    spawner.onUpdate = [&] {
        // onUpdate runs in every frame, so without this guard the second Step would create another
        // object.
        if (spawned) return;
        spawned = &SceneObject::Create("N").AddComponent<Probe>("n", &j);
    };
    h.Step();  // spawner starts and updates; n is created in Update
    // The new object gets its Start in the frame that created it, but no Update, since it joined
    // while the updates were already running.
    EXPECT_EQ(Only(j, "n"), (Journal{"n.Awake", "n.OnEnable", "n.Start"}));
    EXPECT_EQ(spawned->updates, 0) << "a new object's first Update is in the next frame";
    h.Step();
    EXPECT_EQ(spawned->updates, 1);
}

TEST(Lifecycle, StartPassRepeatsForObjectsCreatedByStart) {
    Harness h;
    Journal& j = h.Journal();
    auto& loader = SceneObject::Create("Loader").AddComponent<Probe>("loader", &j);
    // Creates the second object from inside a Start callback, so it does not exist yet when the
    // pass over waiting Starts begins.
    loader.onStart = [&] { SceneObject::Create("Level").AddComponent<Probe>("level", &j); };
    h.Step();
    auto levelStart = std::find(j.begin(), j.end(), "level.Start");
    auto firstUpdate = std::find_if(j.begin(), j.end(),
                                    [](auto& s) { return s.find(".Update") != std::string::npos; });
    // Ends the test if the level never started, so that the comparison below works on a real
    // entry.
    ASSERT_NE(levelStart, j.end());
    EXPECT_LT(levelStart, firstUpdate)
        << "the level starts in the same pass, before the first Update";
}

TEST(Lifecycle, PhasesRunInEnableOrder) {
    Harness h;
    Journal& j = h.Journal();
    auto& b = SceneObject::Create("B").AddComponent<Probe>("b", &j);
    SceneObject::Create("A").AddComponent<Probe>("a", &j);
    h.Step();
    j.clear();
    b.SetEnabled(false);
    b.SetEnabled(true);  // re-enabled: now after a
    h.Step();
    // Each object must have updated exactly once. Without this count, a missing b.Update would
    // leave its iterator at the end and the order check would pass wrongly.
    EXPECT_EQ(Only(j, "a.Update").size() + Only(j, "b.Update").size(), 2u);
    auto a = std::find(j.begin(), j.end(), "a.Update");
    auto bb = std::find(j.begin(), j.end(), "b.Update");
    EXPECT_LT(a, bb);
}

TEST(Lifecycle, FrameOrderFixedThenUpdateThenLate) {
    HarnessOptions o;
    o.frameTime = 0.02;  // exactly one fixed step per frame
    Harness h(o);
    Journal& j = h.Journal();
    SceneObject::Create("O").AddComponent<Probe>("p", &j);
    h.Step();
    // The first frame also holds Awake, OnEnable and Start; the second shows the steady order
    // alone.
    j.clear();
    h.Step();
    EXPECT_EQ(j, (Journal{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
    struct Case {
        double frame;
        float scale;
        int frames;
        int expectedSteps;
    };
    // Steps are the scaled time divided by the fixed step of 0.02 s: 10 frames of 0.01 s give 5,
    // and 5 frames of 0.04 s give 10. At scale 0 no time passes and none run. One frame of 1 s
    // gives 16 steps (0.32 s) instead of 50, because the frame's time is capped first.
    for (const Case c : {Case{0.02, 1, 10, 10}, Case{0.01, 1, 10, 5}, Case{0.04, 1, 5, 10},
                         Case{0.02, 0, 10, 0}, Case{1.0, 1, 1, 16}}) {
        HarnessOptions o;
        o.frameTime = c.frame;
        Harness h(o);
        auto& p = SceneObject::Create("O").AddComponent<Probe>("p");
        Time::timeScale = c.scale;
        h.Step(c.frames);
        EXPECT_EQ(p.fixedUpdates, c.expectedSteps) << "frame " << c.frame << " scale " << c.scale;
    }
}

TEST(Lifecycle, DeltaTimeIsCappedAndScaled) {
    HarnessOptions o;
    o.frameTime = 1.0;
    Harness h(o);
    h.Step();
    EXPECT_FLOAT_EQ(Time::deltaTime, Time::maximumDeltaTime);
    Time::timeScale = 0.5f;
    h.Step();
    // The cap comes before the scale: a frame of 1 s is cut to the maximum and then halved.
    // Scaling first would give 0.5 s cut to the maximum, twice what is expected as long as the
    // maximum is no larger than that.
    EXPECT_FLOAT_EQ(Time::deltaTime, Time::maximumDeltaTime * 0.5f);
    // The unscaled time ignores timeScale but is still capped.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, Time::maximumDeltaTime);
    EXPECT_EQ(Time::frameCount, 2u);
}

TEST(Lifecycle, DeactivationDisablesBelowAndReactivationEnables) {
    Harness h;
    Journal& j = h.Journal();
    auto& root = SceneObject::Create("R");
    root.AddComponent<Probe>("r", &j);
    auto& child = SceneObject::Create("C", &root.GetTransform());
    auto& c = child.AddComponent<Probe>("c", &j);
    // Disabled on its own before the root is switched off, so its own flag and the state of its
    // parents can be told apart.
    c.SetEnabled(false);
    j.clear();
    root.SetActive(false);
    EXPECT_EQ(j, (Journal{"r.OnDisable"})) << "a disabled component gets no OnDisable";
    j.clear();
    root.SetActive(true);
    // Reactivation does not touch a component's own flag, so the disabled one in the child stays
    // silent.
    EXPECT_EQ(j, (Journal{"r.OnEnable"}));
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrameChildrenFirst) {
    Harness h;
    Journal& j = h.Journal();
    auto& root = SceneObject::Create("R");
    auto& r = root.AddComponent<Probe>("r", &j);
    auto& child = SceneObject::Create("C", &root.GetTransform());
    child.AddComponent<Probe>("c", &j);
    // These handles are checked after the objects are gone, when the plain references root and
    // child may no longer be used.
    Ref<SceneObject> rootRef(root), childRef(child);
    h.Step();
    j.clear();
    r.onUpdate = [&] {
        Destroy(root);
        Destroy(root);  // twice is harmless
        EXPECT_TRUE(rootRef) << "still alive until the end of the frame";
    };
    h.Step();
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Only(j, "c.On").front(), "c.OnDisable");
    // Takes the last four entries, as the frame's ordinary update callbacks come before the
    // destruction. The child is disabled and destroyed completely before its parent's callbacks
    // begin.
    Journal tail(j.end() - 4, j.end());
    EXPECT_EQ(tail, (Journal{"c.OnDisable", "c.OnDestroy", "r.OnDisable", "r.OnDestroy"}));
}

TEST(Lifecycle, DestroyAfterScaledSeconds) {
    Harness h;
    auto& o = SceneObject::Create("O");
    Ref<SceneObject> ref(o);
    Destroy(o, 0.5);
    h.StepSeconds(0.45);
    // The delay is 0.5 s: after 0.45 s the object is still there, and after 0.55 s in total it is
    // gone.
    EXPECT_TRUE(ref);
    h.StepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyDuringDestroyCallbackRunsInSameFlush) {
    Harness h;
    Journal& j = h.Journal();
    auto& a = SceneObject::Create("A");
    auto& b = SceneObject::Create("B");
    Ref<SceneObject> bRef(b);
    // Asks for B's destruction while A is already being destroyed. The single Step below must
    // finish both, so the pass has to pick up requests added while it runs.
    a.AddComponent<Probe>("a", &j).onDestroy = [&] { Destroy(*bRef); };
    b.AddComponent<Probe>("b", &j);
    Destroy(a);
    h.Step();
    EXPECT_FALSE(bRef);
    EXPECT_NE(std::find(j.begin(), j.end(), "b.OnDestroy"), j.end());
}

TEST(Lifecycle, DestroyComponentLeavesObject) {
    Harness h;
    Journal& j = h.Journal();
    auto& o = SceneObject::Create("O");
    auto& p = o.AddComponent<Probe>("p", &j);
    Ref<Probe> ref(p);
    Destroy(p);
    // The component is removed at the end of the frame, while its object stays usable and simply
    // no longer finds it.
    h.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_NE(std::find(j.begin(), j.end(), "p.OnDestroy"), j.end());
}

TEST(Lifecycle, SceneReloadKeepsPersistentObjects) {
    Harness h;
    h.LoadScene(R"({"objects": [ {"name": "Level"} ]})");
    auto& keeper = SceneObject::Create("Keeper");
    // Has to come before the second load, which destroys the objects that belong to the old scene.
    SceneObject::DontDestroyOnLoad(keeper);
    Ref<SceneObject> level(SceneObject::Find("Level"));
    // If the object had never been found, the later check that it is gone would pass without
    // proving anything.
    ASSERT_TRUE(level);
    std::string previous, next;
    SceneManager::AddActiveSceneChanged([&](Scene& p, Scene& n) {
        previous = p.GetName();
        next = n.GetName();
    });
    h.LoadScene(R"({"objects": [ {"name": "Level"} ]})");
    EXPECT_FALSE(level) << "old scene objects are destroyed";
    EXPECT_NE(SceneObject::Find("Level"), nullptr) << "and built anew";
    EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
    EXPECT_EQ(next, "<test scene>");
}

TEST(Lifecycle, LoadSceneRunsAtEndOfFrameAndAsyncOneFrameLater) {
    Harness h;
    std::string dir = h.Root() + "/scenes";
    std::filesystem::create_directories(dir);
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before the scene manager reads it.
    std::ofstream(dir + "/build.json") << R"({"scenes": ["One", "Two"]})";
    std::ofstream(dir + "/One.json") << R"({"objects": [ {"name": "InOne"} ]})";
    std::ofstream(dir + "/Two.json") << R"({"objects": [ {"name": "InTwo"} ]})";
    SceneManager::SetScenesFolder(dir);
    // The number is a position in the list of build.json, so 0 stands for One and 1 for Two.
    SceneManager::LoadScene(0);
    EXPECT_EQ(SceneObject::Find("InOne"), nullptr);
    h.Step();
    EXPECT_NE(SceneObject::Find("InOne"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().GetBuildIndex(), 0);

    auto op = SceneManager::LoadSceneAsync(1);
    h.Step();
    // After one frame the operation is still pending and the old scene is untouched; the second
    // frame swaps the scenes and marks it done.
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(SceneObject::Find("InOne"), nullptr);
    h.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneObject::Find("InOne"), nullptr);
    EXPECT_NE(SceneObject::Find("InTwo"), nullptr);
}

TEST(Lifecycle, FindersSeeOnlyActiveObjects) {
    Harness h;
    auto& a = SceneObject::Create("A");
    a.SetTag("Enemy");
    auto& b = SceneObject::Create("B", &a.GetTransform());
    b.SetTag("Enemy");
    b.AddComponent<Probe>("b");
    EXPECT_EQ(SceneObject::FindObjectsWithTag("Enemy").size(), 2u);
    // A slash walks from parent to child, so this finds B under A.
    EXPECT_EQ(SceneObject::Find("A/B"), &b);
    b.SetActive(false);
    EXPECT_EQ(SceneObject::FindObjectsWithTag("Enemy").size(), 1u);
    // By default the search skips inactive objects; passing true includes them. The search through
    // parents below follows the same rule, even for a component on the starting object itself.
    EXPECT_EQ(a.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(a.GetComponentInChildren<Probe>(true), nullptr);
    EXPECT_EQ(b.GetComponentInParent<Probe>(), nullptr);
    EXPECT_NE(b.GetComponentInParent<Probe>(true), nullptr);
}
