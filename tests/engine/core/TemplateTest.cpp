#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestComponents.h"
#include "engine/base/DataError.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/harness/Harness.h"

using namespace engine;
using enginetest::Recorder;

namespace {

// A configuration asset that counts its activations.
class TuningAsset : public Asset {
    ARVELLE_TYPE(TuningAsset)
public:
    float speed = 1;
    std::vector<int> prices;
    static inline int loads = 0;

protected:
    void OnLoaded() override { ++loads; }
};
ARVELLE_REGISTER_TYPE(TuningAsset, Asset);
void TuningAsset::Describe(Fields<TuningAsset>& f) { f("speed", &TuningAsset::speed)("prices", &TuningAsset::prices); }

size_t RootCount() { return SceneManager::GetActiveScene().Roots().size(); }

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
    auto* t = Resources::Load<Template>("test/Gate");
    ASSERT_NE(t, nullptr);
    // The ref to Body/Value names the nested template's root by its original
    // name; after the rename it is Front/Value.
    EXPECT_THROW(Instantiate(*t), DataError);
    EXPECT_EQ(RootCount(), 0u) << "a failed load leaves nothing behind";

    h.WriteResource("test/Gate2.json", R"({ "name": "Gate",
        "components": [ { "type": "Recorder", "label": "gate", "peer": { "ref": "Front/Value" },
                          "target": { "ref": "/" } } ],
        "children": [ { "template": "test/Body", "name": "Front",
                        "overrides": { "Recorder": { "speed": 3 }, "Value:Recorder": { "label": "v2" } } } ] })");
    SceneObject& gate = Instantiate(*Resources::Load<Template>("test/Gate2"));
    auto* rec = gate.GetComponent<Recorder>();
    ASSERT_TRUE(rec->peer);
    EXPECT_EQ(rec->peer->label, "v2");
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
    EXPECT_NEAR(o.GetTransform().EulerAngles().y, 90, 1e-3);
    EXPECT_EQ(o.GetTransform().LocalScale(), Vector3(2));
}

TEST(Template, BadDataNamesFilePathAndExpectation) {
    struct Case {
        const char* json;
        const char* where;
        const char* what;
    };
    const Case cases[] = {
        {R"({"components": [ {"type": "Nope"} ]})", "/components/0/type", "unknown component type \"Nope\""},
        {R"({"components": [ {"type": "Recorder", "sped": 1} ]})", "/components/0/sped", "unknown field \"sped\" of Recorder"},
        {R"({"components": [ {"type": "Recorder", "speed": "fast"} ]})", "/components/0/speed", "expected number"},
        {R"({"components": [ {"type": "Recorder", "mood": "Sad"} ]})", "/components/0/mood", "unknown value \"Sad\""},
        {R"({"components": [ {"type": "Recorder", "offset": [1, 2]} ]})", "/components/0/offset", "Vector3"},
        {R"({"components": [ {"type": "Recorder", "rows": [ {"level": 1.5} ]} ]})", "/components/0/rows/0/level", "expected int"},
        {R"({"components": [ {"type": "Recorder", "peer": {"ref": "Missing"}} ]})", "/components/0/peer", "dangling reference \"Missing\""},
        {R"({"components": [ {"type": "Recorder", "peer": {"ref": "Child"}} ], "children": [{"name": "Child"}]})", "/components/0/peer", "has no Recorder"},
        {R"({"colour": 1})", "/colour", "unknown key \"colour\""},
        {R"({"children": [ {"name": "A", "layer": 40} ]})", "/children/0/layer", "0-31"},
    };
    for (const auto& c : cases) {
        Harness h;
        try {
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
        Resources::Load("test/Broken");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_NE(e.File().find("test/Broken.json"), std::string::npos);
        EXPECT_NE(e.Detail().find("malformed JSON"), std::string::npos);
    }
}

TEST(Template, ConfigAssetsAreLoadedOnceAndShared) {
    Harness h;
    TuningAsset::loads = 0;
    h.WriteResource("test/Tuning.json", R"({"type": "TuningAsset", "speed": 4, "prices": [10, 20]})");
    auto* a = Resources::Load<TuningAsset>("test/Tuning");
    auto* b = Resources::Load<TuningAsset>("test/Tuning");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->speed, 4.0f);
    EXPECT_EQ(a->prices, (std::vector<int>{10, 20}));
    EXPECT_EQ(TuningAsset::loads, 1);
    h.LoadScene(R"({"objects": []})");
    EXPECT_EQ(Resources::Load<TuningAsset>("test/Tuning"), a) << "assets outlive scene loads";
    EXPECT_EQ(Resources::Load("test/Absent"), nullptr);
}

TEST(Template, AsyncLoadCompletesOnALaterFrame) {
    Harness h;
    h.WriteResource("test/Tuning.json", R"({"type": "TuningAsset", "speed": 2})");
    auto request = Resources::LoadAsync("test/Tuning");
    EXPECT_FALSE(request->isDone);
    for (int i = 0; i < 200 && !request->isDone; ++i) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(request->isDone);
    ASSERT_NE(request->asset, nullptr);
    EXPECT_EQ(static_cast<TuningAsset*>(request->asset)->speed, 2.0f);
}

TEST(Template, SceneRefsResolveFromSceneRoots) {
    Harness h;
    h.LoadScene(R"({"objects": [
        { "name": "Player", "components": [ {"type": "Recorder", "label": "player", "peer": {"ref": "/Camera"}} ] },
        { "name": "Camera", "components": [ {"type": "Recorder", "label": "camera"} ] } ]})");
    auto* player = SceneObject::Find("Player")->GetComponent<Recorder>();
    ASSERT_TRUE(player->peer);
    EXPECT_EQ(player->peer->label, "camera");
}
