/*
 * Checks how JSON templates, scenes and configuration assets become live objects, and how bad data
 * is reported. A typical test sets up a Harness, writes resource files or parses JSON directly,
 * instantiates, then reads back Recorder fields and refs. Wake order and wake counts are read from
 * the journal of callbacks, which a test clears before it relies on it. TuningAsset and TunedPart
 * have to be registered before JSON that names them is read. RootCount shows whether an operation
 * left anything in the active scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "TestComponents.h"
#include "engine/base/DataError.h"
#include "engine/core/Fields.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/harness/Harness.h"

using namespace engine;
using enginetest::Recorder;

namespace {

// A configuration asset that counts its activations.
class TuningAsset : public Asset {
    // The macro also declares the Describe that is defined below, which lists the fields JSON may
    // set.
    ARVELLE_TYPE(TuningAsset, Asset)
public:
    // No test authors a speed of 1 for this asset, so reading 1 back would mean the file's value
    // was not applied.
    float speed = 1;
    std::vector<int> prices;
    // Static, so it outlives the assets and the tests; a test that compares it has to zero it
    // first.
    static inline int loads = 0;

protected:
    void OnLoaded() override { ++loads; }
};
void TuningAsset::Describe(Fields<TuningAsset>& f) {
    ARVELLE_FIELDS(f, speed, prices);
}

// Counts top-level objects only. Tests compare it with zero or with an earlier count to show that
// a failed build left nothing in the scene.
size_t RootCount() {
    return SceneManager::GetActiveScene().Roots().size();
}

}  // namespace

TEST(Template, NestedTemplateWithOverridesAndRootRefs) {
    Harness h;
    h.WriteResource("test/Body.json", R"({ "name": "Body",
        "components": [ { "type": "Recorder", "label": "body", "speed": 1 } ],
        "children": [ { "name": "Value", "components": [ { "type": "Recorder", "label": "value" } ] } ] })");
    h.WriteResource("test/Gate.json", R"({ "name": "Gate", "tag": "Gate", "layer": 3,
        "transform": { "position": [0, 0, 40], "rotation": [0, 90, 0] },
        "components": [ { "type": "Recorder", "label": "gate", "peer": { "ref": "Body/Value" },
                          "target": { "ref": "/" } } ],
        "children": [ { "template": "test/Body", "name": "Front",
                        "overrides": { "Recorder": { "speed": 3 }, "Value:Recorder": { "label": "v2" } } } ] })");
    // The load itself is expected to succeed: refs are resolved when the template is instantiated,
    // and that is where the wrong name throws.
    auto* t = Resources::Load<Template>("test/Gate");
    ASSERT_NE(t, nullptr);
    // The ref to Body/Value names the nested template's root by its original
    // name; after the rename it is Front/Value.
    EXPECT_THROW(Instantiate(*t), DataError);
    EXPECT_EQ(RootCount(), 0u) << "a failed load leaves nothing behind";

    // The same tree with the ref spelled by the new name. An override key without a path reaches
    // the nested root, so Front's speed goes from 1 to 3; "Value:Recorder" goes to the child Value
    // first and turns its label "value" into "v2".
    h.WriteResource("test/Gate2.json", R"({ "name": "Gate",
        "components": [ { "type": "Recorder", "label": "gate", "peer": { "ref": "Front/Value" },
                          "target": { "ref": "/" } } ],
        "children": [ { "template": "test/Body", "name": "Front",
                        "overrides": { "Recorder": { "speed": 3 }, "Value:Recorder": { "label": "v2" } } } ] })");
    SceneObject& gate = Instantiate(*Resources::Load<Template>("test/Gate2"));
    auto* rec = gate.GetComponent<Recorder>();
    ASSERT_TRUE(rec->peer);
    EXPECT_EQ(rec->peer->label, "v2");
    // A ref of "/" in a template means the root of the instance itself.
    EXPECT_EQ(rec->target.Get(), &gate);
    auto* front = gate.GetTransform().Find("Front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->Owner().GetComponent<Recorder>()->speed, 3.0f);
}

TEST(Template, TransformAndObjectKeys) {
    Harness h;
    auto& o = h.Instantiate(R"({ "name": "G", "tag": "Gate", "layer": 3, "active": true,
        "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] } })");
    EXPECT_EQ(o.GetTag(), "Gate");
    EXPECT_EQ(o.GetLayer(), 3);
    EXPECT_EQ(o.GetTransform().Position(), Vector3(1, 2, 3));
    // The angles are converted from the stored rotation, so they are compared within a tolerance,
    // unlike the position and scale.
    EXPECT_NEAR(o.GetTransform().EulerAngles().y, 90, 1e-3);
    EXPECT_EQ(o.GetTransform().LocalScale(), Vector3(2));
}

TEST(Template, BadDataNamesFilePathAndExpectation) {
    struct Case {
        const char* json;
        // Path from the document's root to the faulty value, with array elements given by index
        // from zero: a bad level in the first row of the first component is
        // /components/0/rows/0/level.
        const char* where;
        // Only a fragment of the message, so the wording around it can change without breaking the
        // case.
        const char* what;
    };
    const Case cases[] = {
        {R"({"components": [ {"type": "Nope"} ]})", "/components/0/type",
         "unknown component type \"Nope\""},
        {R"({"components": [ {"type": "Recorder", "sped": 1} ]})", "/components/0/sped",
         "unknown field \"sped\" of Recorder"},
        {R"({"components": [ {"type": "Recorder", "speed": "fast"} ]})", "/components/0/speed",
         "expected number"},
        {R"({"components": [ {"type": "Recorder", "mood": "Sad"} ]})", "/components/0/mood",
         "unknown value \"Sad\""},
        {R"({"components": [ {"type": "Recorder", "offset": [1, 2]} ]})", "/components/0/offset",
         "Vector3"},
        {R"({"components": [ {"type": "Recorder", "rows": [ {"level": 1.5} ]} ]})",
         "/components/0/rows/0/level", "expected int"},
        {R"({"components": [ {"type": "Recorder", "peer": {"ref": "Missing"}} ]})",
         "/components/0/peer", "dangling reference \"Missing\""},
        {R"({"components": [ {"type": "Recorder", "peer": {"ref": "Child"}} ], "children": [{"name": "Child"}]})",
         "/components/0/peer", "has no Recorder"},
        {R"({"colour": 1})", "/colour", "unknown key \"colour\""},
        {R"({"children": [ {"name": "A", "layer": 40} ]})", "/children/0/layer", "0-31"},
    };
    for (const auto& c : cases) {
        // Each case gets its own harness, so the root count at the end speaks for that case alone.
        Harness h;
        try {
            // Parsing is told not to throw, so that DataError is the one exception expected here.
            // The file name is just the label that errors must quote; no such file is written.
            Instantiator::FromJson(Json::parse(c.json, nullptr, false), "level.json");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "level.json");
            EXPECT_EQ(e.Where(), c.where) << c.json;
            EXPECT_NE(e.Detail().find(c.what), std::string::npos) << e.what();
        }
        EXPECT_EQ(RootCount(), 0u) << c.json;
    }
}

TEST(Template, MalformedJsonFileNamesTheFile) {
    Harness h;
    h.WriteResource("test/Broken.json", "{ \"name\": ");
    try {
        // A file that exists but cannot be parsed throws, while a path with no file gives null, as
        // the absent asset in the next test does.
        Resources::Load("test/Broken");
        FAIL();
    } catch (const DataError& e) {
        // Searched for as a substring, so a directory in front of the resource path does not
        // matter.
        EXPECT_NE(e.File().find("test/Broken.json"), std::string::npos);
        EXPECT_NE(e.Detail().find("malformed JSON"), std::string::npos);
    }
}

TEST(Template, ConfigAssetsAreLoadedOnceAndShared) {
    // Every test that uses the type registers it, since any of them may be run alone. Registering
    // it again in the same process must therefore do no harm.
    RegisterType<TuningAsset>();
    Harness h;
    TuningAsset::loads = 0;
    h.WriteResource("test/Tuning.json",
                    R"({"type": "TuningAsset", "speed": 4, "prices": [10, 20]})");
    auto* a = Resources::Load<TuningAsset>("test/Tuning");
    auto* b = Resources::Load<TuningAsset>("test/Tuning");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->speed, 4.0f);
    EXPECT_EQ(a->prices, (std::vector<int>{10, 20}));
    // Two loads but one activation: the second load returned the asset kept from the first.
    EXPECT_EQ(TuningAsset::loads, 1);
    h.LoadScene(R"({"objects": []})");
    EXPECT_EQ(Resources::Load<TuningAsset>("test/Tuning"), a) << "assets outlive scene loads";
    EXPECT_EQ(Resources::Load("test/Absent"), nullptr);
}

TEST(Template, AsyncLoadCompletesOnALaterFrame) {
    RegisterType<TuningAsset>();
    Harness h;
    h.WriteResource("test/Tuning.json", R"({"type": "TuningAsset", "speed": 2})");
    auto request = Resources::LoadAsync("test/Tuning");
    // Must hold however quickly the file is read, so completion may only show after a later step.
    EXPECT_FALSE(request->isDone);
    // The steps let frames pass and the sleep gives the load real time to finish. The limit of 200
    // rounds, at least 400 ms in all, makes a load that never completes fail below and not hang.
    for (int i = 0; i < 200 && !request->isDone; ++i) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(request->isDone);
    ASSERT_NE(request->asset, nullptr);
    // The request holds a plain Asset; the cast is valid because the file names TuningAsset as its
    // type.
    EXPECT_EQ(static_cast<TuningAsset*>(request->asset)->speed, 2.0f);
}

TEST(Template, SceneRefsResolveFromSceneRoots) {
    Harness h;
    // A scene has no single root object, so "/Camera" is looked up among the scene's roots. Player
    // refers to an object listed after it, so refs cannot be resolved until the whole list has
    // been built.
    h.LoadScene(R"({"objects": [
        { "name": "Player", "components": [ {"type": "Recorder", "label": "player", "peer": {"ref": "/Camera"}} ] },
        { "name": "Camera", "components": [ {"type": "Recorder", "label": "camera"} ] } ]})");
    auto* player = SceneObject::Find("Player")->GetComponent<Recorder>();
    ASSERT_TRUE(player->peer);
    EXPECT_EQ(player->peer->label, "camera");
}

namespace {

// A part that refers to a configuration asset by resource path.
class TunedPart : public Behaviour {
    ARVELLE_TYPE(TunedPart, Behaviour)
public:
    // Authored as a bare resource path, "test/Tuning", and not as the { "ref": ... } object used
    // for refs to scene objects and components.
    Ref<TuningAsset> tuning;
};
void TunedPart::Describe(Fields<TunedPart>& f) {
    ARVELLE_FIELDS(f, tuning);
}

int Count(const std::vector<std::string>& journal, const std::string& entry) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

}  // namespace

TEST(Template, InstancesAreIndependentCopiesOfTheAuthoredTree) {
    Harness h;
    enginetest::Journal().clear();
    // Built straight from JSON, without a resource file; the second argument is the file name
    // given for it.
    Template t(Json::parse(R"({ "name": "Gate",
        "components": [ { "type": "Recorder", "label": "gate", "speed": 2,
                          "peer": { "ref": "Value" }, "target": { "ref": "/" } } ],
        "children": [ { "name": "Value", "components": [ { "type": "Recorder", "label": "value" } ] } ] })"),
               "gate.json");
    SceneObject& first = Instantiate(t);
    SceneObject& second = Instantiate(t, Vector3(0, 0, 5), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(RootCount(), 2u) << "only the instances are in the scene";
    // Each instance wakes once; what they are copied from never does.
    EXPECT_EQ(Count(enginetest::Journal(), "gate.Awake"), 2);
    EXPECT_EQ(Count(enginetest::Journal(), "value.Awake"), 2);

    for (SceneObject* o : {&first, &second}) {
        auto* rec = o->GetComponent<Recorder>();
        EXPECT_EQ(o->GetName(), "Gate");
        // Refs inside the tree must lead to this instance's own objects, not to the other instance
        // or to what both were copied from.
        EXPECT_EQ(rec->target.Get(), o);
        ASSERT_TRUE(rec->peer);
        EXPECT_EQ(&rec->peer->Owner(), &o->GetTransform().Find("Value")->Owner());
    }
    EXPECT_EQ(second.GetTransform().Position(), Vector3(0, 0, 5));

    // Changing and destroying one instance leaves later ones as authored.
    first.GetComponent<Recorder>()->speed = 9;
    first.GetComponent<Recorder>()->label = "changed";
    // Takes effect during the step that follows, so the third instance is made after the first has
    // really gone.
    Destroy(first);
    h.Step();
    SceneObject& third = Instantiate(t);
    EXPECT_EQ(third.GetComponent<Recorder>()->speed, 2.0f);
    EXPECT_EQ(third.GetComponent<Recorder>()->label, "gate");
    // The second instance's ref still works after the first was destroyed, so the two share no
    // objects.
    EXPECT_EQ(second.GetComponent<Recorder>()->peer->label, "value");
}

TEST(Template, RefBeyondItsRootResolvesWhereEachInstanceLands) {
    Harness h;
    // The ref climbs out of the template's own root, so its target depends on the parent and
    // cannot be settled once for all instances.
    Template t(Json::parse(R"({ "name": "Rope",
        "components": [ { "type": "Recorder", "label": "rope", "target": { "ref": "../Anchor" } } ] })"),
               "rope.json");
    SceneObject& left = h.Instantiate(R"({"name": "Left", "children": [{"name": "Anchor"}]})");
    SceneObject& right = h.Instantiate(R"({"name": "Right", "children": [{"name": "Anchor"}]})");
    // Left comes round again after Right, so a target remembered from the previous instance would
    // show as the wrong Anchor.
    for (SceneObject* parent : {&left, &right, &left}) {
        SceneObject& rope = Instantiate(t, &parent->GetTransform());
        EXPECT_EQ(rope.GetComponent<Recorder>()->target.Get(),
                  &parent->GetTransform().Find("Anchor")->Owner());
    }
    // At the scene's root there is nothing above it: the file is at fault.
    const size_t roots = RootCount();
    // With no parent, ".." has nowhere to go. The count taken before is 2, Left and Right, because
    // the ropes are their children and not roots.
    EXPECT_THROW(Instantiate(t), DataError);
    EXPECT_EQ(RootCount(), roots);
}

TEST(Template, InstanceTakesAnAssetReplacedSinceTheLastOne) {
    RegisterTypes<TuningAsset, TunedPart>();
    Harness h;
    h.WriteResource("test/Tuning.json", R"({ "type": "TuningAsset", "speed": 2 })");
    Template t(Json::parse(R"({ "name": "Part",
        "components": [ { "type": "TunedPart", "tuning": "test/Tuning" } ] })"),
               "part.json");
    // Makes the template resolve its asset path once, so a result kept from this first instance
    // would show up in the second.
    SceneObject& before = Instantiate(t);
    ASSERT_TRUE(before.GetComponent<TunedPart>()->tuning);
    EXPECT_EQ(before.GetComponent<TunedPart>()->tuning->speed, 2.0f);

    auto replacement = std::make_unique<TuningAsset>();
    // Set before the move below, which leaves this pointer empty.
    replacement->speed = 5;
    Resources::Add("test/Tuning", std::move(replacement));
    SceneObject& after = Instantiate(t);
    ASSERT_TRUE(after.GetComponent<TunedPart>()->tuning);
    // 5 and not 2: the path is looked up again for the new instance.
    EXPECT_EQ(after.GetComponent<TunedPart>()->tuning->speed, 5.0f);
}

// The root's flag and local pose as an instance starts, read from the
// prototype, through a nested root template, and from a tree that must be
// read where it lands (a ref beyond its root).
TEST(Template, RootActiveAndPoseAsAuthored) {
    struct Case {
        const char* name;
        const char* tree;
        bool active;
        Vector3 position;
        float yaw;
        Vector3 scale;
    } cases[] = {
        {"Plain", R"({})", true, Vector3(0), 0, Vector3(1)},
        {"Authored", R"({ "active": false,
            "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] } })",
         false, Vector3(1, 2, 3), 90, Vector3(2)},
        {"Nested", R"({ "template": "test/Inner", "active": true,
            "transform": { "position": [5, 0, 0] } })",
         true, Vector3(5, 0, 0), 45, Vector3(3)},
        {"BeyondRoot", R"({ "active": false, "transform": { "position": [0, 0, 7] },
            "components": [ { "type": "Recorder", "target": { "ref": "../Elsewhere" } } ] })",
         false, Vector3(0, 0, 7), 0, Vector3(1)},
    };
    Harness h;
    // Used by the Nested case, where the outer tree wins key by key: its active flag and position
    // replace false and (9, 9, 9), while the 45 degree yaw and the scale of 3 come through because
    // the outer tree leaves them out.
    h.WriteResource("test/Inner.json", R"({ "active": false,
        "transform": { "position": [9, 9, 9], "rotation": [0, 45, 0], "scale": [3, 3, 3] } })");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each tree gets a path of its own, so no case can be answered by a template loaded for an
        // earlier one.
        h.WriteResource(std::string("test/") + c.name + ".json", c.tree);
        auto* t = Resources::Load<Template>(std::string("test/") + c.name);
        ASSERT_NE(t, nullptr);
        // For the Plain case these are the defaults: active, at the origin, unrotated, with a
        // scale of one.
        EXPECT_EQ(t->RootActive(), c.active);
        EXPECT_EQ(t->RootPosition(), c.position);
        EXPECT_NEAR(math::ToEuler(t->RootRotation()).y, c.yaw, 1e-3);
        EXPECT_EQ(t->RootScale(), c.scale);
    }
    EXPECT_EQ(RootCount(), 0u) << "reading the root creates nothing in the scene";
}

TEST(Template, InstantiateInactiveWakesOnlyWhenActivated) {
    Harness h;
    h.WriteResource("test/Arrow.json", R"({ "name": "Arrow",
        "components": [ { "type": "Recorder", "label": "arrow" } ],
        "children": [ { "name": "Tip", "components": [ { "type": "Recorder", "label": "tip" } ] } ] })");
    auto* t = Resources::Load<Template>("test/Arrow");
    ASSERT_NE(t, nullptr);
    Harness::Journal().clear();
    // The null parent puts the copy at the scene's root, and the last argument sets its active
    // flag in place of the authored one.
    SceneObject& copy = Instantiate(*t, nullptr, false);
    // Two frames, so that a wake merely put off to a later frame would be noticed too.
    h.Step(2);
    EXPECT_FALSE(copy.IsActiveSelf());
    EXPECT_TRUE(Harness::Journal().empty()) << "nothing wakes in an inactive copy";
    EXPECT_TRUE(t->RootActive()) << "the template itself is untouched";

    copy.SetActive(true);
    h.Step();
    const std::vector<std::string> woke = {"arrow.Awake", "arrow.OnEnable", "tip.Awake",
                                           "tip.OnEnable"};
    // Keeps begin() + 4 within the journal. Only the first four entries are compared, since the
    // step may add others after the wake callbacks.
    ASSERT_GE(Harness::Journal().size(), woke.size());
    EXPECT_EQ(std::vector<std::string>(Harness::Journal().begin(), Harness::Journal().begin() + 4),
              woke);
    EXPECT_GT(copy.GetComponent<Recorder>()->updates, 0);

    // Asked active, a template authored inactive starts active.
    h.WriteResource("test/Hidden.json", R"({ "name": "Hidden", "active": false })");
    auto* hidden = Resources::Load<Template>("test/Hidden");
    EXPECT_TRUE(Instantiate(*hidden, nullptr, true).IsActiveSelf());
    // Without the argument the authored flag stands.
    EXPECT_FALSE(Instantiate(*hidden).IsActiveSelf());
}

// The ref beyond the root means this tree is read under its parent, so starting inactive has to be
// checked for that route as well.
TEST(Template, InstantiateInactiveOfATreeReadWhereItLands) {
    Harness h;
    auto& holder =
        h.Instantiate(R"({ "name": "Holder", "children": [ { "name": "Elsewhere" } ] })");
    h.WriteResource("test/Far.json", R"({ "name": "Far",
        "components": [ { "type": "Recorder", "label": "far", "target": { "ref": "../Elsewhere" } } ] })");
    auto* t = Resources::Load<Template>("test/Far");
    ASSERT_NE(t, nullptr);
    Harness::Journal().clear();
    SceneObject& copy = Instantiate(*t, &holder.GetTransform(), false);
    h.Step();
    EXPECT_TRUE(Harness::Journal().empty());
    // The ref is already resolved although nothing has woken: resolving does not wait for
    // activation.
    EXPECT_EQ(copy.GetComponent<Recorder>()->target.Get(),
              &holder.GetTransform().Find("Elsewhere")->Owner());
    copy.SetActive(true);
    // There is no step after SetActive, so waking has to happen within that call. The check also
    // guards front(), which must not be called on an empty journal.
    ASSERT_FALSE(Harness::Journal().empty());
    EXPECT_EQ(Harness::Journal().front(), "far.Awake");
}
