/*
 * Checks how ManagerPool hands out copies of a template, takes them back and reuses them, with and
 * without a manager in the scene. Spawn, Pool, Cache and Clear are static calls, and reuse needs a
 * live manager, so those tests call WithManager first. The PoolKey on a copy records its template,
 * and an object without one is destroyed on return instead of kept. The fixture counts
 * instantiation lines in the log to tell a reused copy from a new one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/harness/Harness.h"
#include "framework/utility/ManagerPool.h"
#include "framework/utility/PoolKey.h"

using engine::Ref;
using engine::SceneObject;
using Loomkit::ManagerPool;
using Loomkit::PoolKey;

namespace {

// The manager keeps its copies under its own container and traces with
// canDebug, so a test can count how many copies it made.
const char* kManager = R"({"name": "Pool",
    "components": [{"type": "ManagerPool", "canDebug": true, "container": {"ref": "Container"}}],
    "children": [{"name": "Container"}]})";

struct PoolTest : ::testing::Test {
    engine::Harness h;
    SceneObject* coin = nullptr;

    void SetUp() override { coin = &h.Instantiate(R"({"name": "Coin"})"); }
    void WithManager() { h.Instantiate(kManager); }
    // Counts over the whole log since the Harness began. The comparison takes the full line, so
    // copies of other templates are left out.
    size_t Created() {
        size_t n = 0;
        for (auto& line : h.Logs().Lines(engine::LogType::Message))
            if (line == "ManagerPool:Instantiate:Coin") ++n;
        return n;
    }
};

}  // namespace

TEST_F(PoolTest, AReturnedCopyIsHandedOutAgainActiveOnlyWhenAsked) {
    WithManager();
    // The first pass ends with the copy back in the pool, so the second pass starts by reusing it.
    // That is why four spawns add up to a single instantiation.
    for (bool activeState : {false, true}) {
        SceneObject* first = ManagerPool::Spawn(coin, {1, 2, 3}, {1, 0, 0, 0}, nullptr, true);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsActiveSelf());
        EXPECT_EQ(first->GetTransform().LocalPosition(), engine::Vector3(1, 2, 3));
        ManagerPool::Pool(first);
        EXPECT_FALSE(first->IsActiveSelf());
        // A waiting copy is parked under the manager's container, and the next Spawn must move it
        // out again to the requested parent, here none.
        EXPECT_EQ(first->GetParent(), &ManagerPool::ins->container->Owner());

        SceneObject* again =
            ManagerPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0}, nullptr, activeState);
        EXPECT_EQ(again, first) << "activeState " << activeState;
        EXPECT_EQ(again->IsActiveSelf(), activeState);
        EXPECT_EQ(again->GetParent(), nullptr);
        ManagerPool::Pool(again);
    }
    EXPECT_EQ(Created(), 1u);
}

TEST_F(PoolTest, CopiesStartInactiveAndTheTemplateKeepsItsActiveState) {
    WithManager();
    // Spawn is called without an active state, so the copy must be inactive whatever the
    // template's own flag says, and that flag must read the same afterwards. The copy is not
    // returned, so each pass gets a new one.
    for (bool templateActive : {true, false}) {
        coin->SetActive(templateActive);
        SceneObject* copy = ManagerPool::Spawn(coin);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->IsActiveSelf());
        EXPECT_EQ(coin->IsActiveSelf(), templateActive);
        ASSERT_NE(copy->GetComponent<PoolKey>(), nullptr);
        EXPECT_EQ(copy->GetComponent<PoolKey>()->original.Get(), coin);
    }
}

TEST_F(PoolTest, TheDefaultRotationIsTheIdentity) {
    WithManager();
    SceneObject* copy = ManagerPool::Spawn(coin);
    ASSERT_NE(copy, nullptr);
    const engine::Quaternion q = copy->GetTransform().LocalRotation();
    // Normalizing a quaternion of four zeros would divide zero by zero and give NaN, so this check
    // catches a default that was never set to w = 1.
    EXPECT_FALSE(std::isnan(q.w));
    EXPECT_FLOAT_EQ(q.w, 1);
    EXPECT_FLOAT_EQ(q.x, 0);
}

TEST(PoolReturn, ObjectsThePoolDoesNotKeepAreDestroyed) {
    struct Case {
        const char* what;
        bool manager;
        bool madeByPool;
        bool usePool;
    };
    // Each case lacks one thing that keeping a copy requires: a PoolKey, the caller's consent
    // through usePool, or a manager to hold it.
    const Case cases[] = {
        {"no PoolKey", true, false, true},
        {"usePool false with a manager", true, true, false},
        {"no manager", false, true, true},
    };
    for (const Case& c : cases) {
        engine::Harness local;
        SceneObject& tmpl = local.Instantiate(R"({"name": "Coin"})");
        if (c.manager) local.Instantiate(kManager);
        SceneObject* copy =
            c.madeByPool ? ManagerPool::Spawn(&tmpl) : &local.Instantiate(R"({"name": "Loose"})");
        // The Ref is taken before the return, because the plain pointer may no longer be used once
        // the step has destroyed the object.
        Ref<SceneObject> ref(copy);
        ManagerPool::Pool(copy, c.usePool);
        local.Step();
        EXPECT_FALSE(ref) << c.what;
    }
}

TEST_F(PoolTest, CacheFillsTheStackSoSpawnsCreateNothingNew) {
    WithManager();
    ManagerPool::Cache(coin, 3);
    EXPECT_EQ(ManagerPool::ins->GetStack(*coin).size(), 3u);
    EXPECT_EQ(Created(), 3u);
    std::vector<SceneObject*> out;
    for (int i = 0; i < 3; ++i) out.push_back(ManagerPool::Spawn(coin));
    // Three spawns empty the cached stack without creating anything. The fourth finds it empty and
    // raises the count from 3 to 4.
    EXPECT_EQ(Created(), 3u);
    out.push_back(ManagerPool::Spawn(coin));
    EXPECT_EQ(Created(), 4u);
    EXPECT_TRUE(h.Logs().Contains("ManagerPool:Cache:Coin:3"));
}

TEST_F(PoolTest, ACopyGivenBackTwiceIsOnItsStackOnce) {
    WithManager();
    SceneObject* copy = ManagerPool::Spawn(coin);
    ManagerPool::Pool(copy);
    // The repeated return must be ignored. A second entry on the stack would hand the same object
    // to both spawns below, and two users would then move and switch one copy.
    ManagerPool::Pool(copy);
    EXPECT_EQ(ManagerPool::ins->GetStack(*coin).size(), 1u);
    SceneObject* a = ManagerPool::Spawn(coin);
    SceneObject* b = ManagerPool::Spawn(coin);
    EXPECT_EQ(a, copy);
    EXPECT_NE(b, a) << "two spawns never share one object";
}

TEST_F(PoolTest, AWaitingCopyDestroyedMeanwhileIsReplaced) {
    WithManager();
    SceneObject* copy = ManagerPool::Spawn(coin);
    ManagerPool::Pool(copy);
    // The copy dies while it is still waiting on the stack. Spawn has to pass over the dead entry
    // and make a new copy, so the count becomes 2.
    engine::Destroy(*copy);
    h.Step();
    SceneObject* fresh = ManagerPool::Spawn(coin);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDestroyPending());
    EXPECT_EQ(Created(), 2u);
}

TEST_F(PoolTest, ClearDestroysTheWaitingCopiesAndForgetsTheTemplate) {
    WithManager();
    ManagerPool::Cache(coin, 2);
    // The references are copied out first, because Clear removes the template's entry and its
    // stack with it.
    std::vector<Ref<SceneObject>> waiting(ManagerPool::ins->GetStack(*coin).begin(),
                                          ManagerPool::ins->GetStack(*coin).end());
    ManagerPool::Clear(coin);
    EXPECT_TRUE(h.Logs().Contains("ManagerPool:Clear:Coin:2"));
    // The dictionary is keyed by the template's slot and generation together, not by its address.
    EXPECT_EQ(ManagerPool::ins->dictionary.count({coin->Slot(), coin->Generation()}), 0u);
    h.Step();
    for (auto& w : waiting) EXPECT_FALSE(w);
}

TEST_F(PoolTest, WithoutAManagerCopiesAreMadeAndDestroyedDirectly) {
    // Spawn still gives a usable, active copy when there is no manager; only pooling is lost.
    SceneObject* copy = ManagerPool::Spawn(coin, {0, 0, 0}, {1, 0, 0, 0}, nullptr, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsActiveSelf());
    ManagerPool::Cache(coin, 2);
    ManagerPool::Clear(coin);
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Warning),
              (std::vector<std::string>{"Scene must contain ManagerPool",
                                        "Scene must contain ManagerPool"}));
}

TEST_F(PoolTest, AMissingTemplateIsAnErrorAndNoCopy) {
    WithManager();
    // The cast chooses between the overloads for scene objects and template assets, since a bare
    // nullptr would fit both.
    EXPECT_EQ(ManagerPool::Spawn(static_cast<SceneObject*>(nullptr)), nullptr);
    // Returning null is accepted quietly: the single expected error comes from the Spawn above.
    ManagerPool::Pool(nullptr);
    EXPECT_EQ(h.Logs().Lines(engine::LogType::Error),
              (std::vector<std::string>{"ManagerPool:Spawn:original:null"}));
}

TEST_F(PoolTest, TemplateAssetsArePooledLikeLiveTemplates) {
    WithManager();
    h.WriteResource("test/effects/Spark.json",
                    R"({"name": "Spark", "children": [{"name": "Glow"}]})");
    auto* spark = engine::Resources::Load<engine::Template>("test/effects/Spark");
    ASSERT_NE(spark, nullptr);
    SceneObject* copy = ManagerPool::Spawn(spark, {0, 1, 0}, {1, 0, 0, 0}, nullptr, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Children().size(), 1u);
    // A copy of an asset records its source in originalTemplate, whereas a copy of a live object
    // uses original.
    EXPECT_EQ(copy->GetComponent<PoolKey>()->originalTemplate.Get(), spark);
    ManagerPool::Pool(copy);
    EXPECT_EQ(ManagerPool::Spawn(spark), copy);
}

TEST_F(PoolTest, ASecondManagerDestroysItselfAndTheFirstStays) {
    WithManager();
    Ref<ManagerPool> first = ManagerPool::ins;
    SceneObject& second = h.Instantiate(kManager);
    Ref<SceneObject> secondRef(second);
    h.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(ManagerPool::ins, first);
    // The surviving manager's container is inactive, so copies parked below it are not active in
    // the hierarchy.
    EXPECT_FALSE(first->container->Owner().IsActiveSelf());
}

TEST_F(PoolTest, TracesFollowTheManagersDebugFlag) {
    WithManager();
    SceneObject* copy = ManagerPool::Spawn(coin);
    ManagerPool::Pool(copy);
    auto lines = h.Logs().Lines(engine::LogType::Message);
    std::vector<std::string> pool;
    // Other messages are filtered out, and the exact order is compared: the request names the
    // template, then comes the instantiation, then the finished clone, and last its return.
    for (auto& l : lines)
        if (l.rfind("ManagerPool:", 0) == 0) pool.push_back(l);
    EXPECT_EQ(pool, (std::vector<std::string>{
                        "ManagerPool:Spawn:original:Coin", "ManagerPool:Instantiate:Coin",
                        "ManagerPool:Spawn:clone:Coin(Clone)", "ManagerPool:Pool:Coin(Clone)"}));
}
