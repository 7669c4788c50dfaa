// Quivers fill with the bow's arrows and leave as arrow items; items end at
// the quiver wall, which shows their arrows and hands the count to the bow.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tween.h"
#include "game/level/ObjeMove.h"
#include "game/level/QuiverCollectableController.h"
#include "game/level/QuiverWallController.h"
#include "game/player/ArrowItemController.h"

using namespace Arvelle::core;
using tracktest::TrackFixture;

namespace {

// One object carries both the collecting controller and the item it later leaves as, so q and item
// point at two components of the same quiver.
struct QuiverScene {
    TrackFixture f;
    QuiverCollectableController* q = nullptr;
    ArrowItemController* item = nullptr;

    explicit QuiverScene(int capacity) {
        engine::SceneObject& o = f.Place("Track/Quiver", {0, 0, 10});
        q = o.GetComponent<QuiverCollectableController>();
        item = o.GetComponent<ArrowItemController>();
        // Place returns an object that is awake but not started, so the capacity is in before the
        // step below starts the quiver. A value of 10 reads back as 5 after that step.
        q->_arrowCapacity = capacity;
        f.h.Step();
    }
    // Releases an arrow at the quiver as the bow does; true when it was taken.
    bool Release() {
        ArrowController& a = f.Arrow({0, 1, 0});
        engine::Transform* slot = q->SetArrow(a.Owner());
        // A null slot is the quiver's refusal, and the arrow then gets no guided flight.
        if (!slot) return false;
        a.SetArrowToQuivery(*slot, q->GetFixed(), q->GetSimpleMove());
        return true;
    }
};

}  // namespace

// Of 7 arrows offered at capacity 10, which is cut to 5, the quiver takes 6 and the item carries
// 5. With 5 arrows at capacity 5 it takes 5 and carries 4.
TEST(QuiverCollectableController, TakesCapacityPlusOneAndLeavesWithOneFewer) {
    struct Case {
        const char* name;
        int capacity;
        int released;
        bool sixthLate;  // one more arrow after the hand-over started
        int clamped, taken, carried;
    };
    const Case cases[] = {
        {"six slots clamp a capacity of 10", 10, 7, false, 5, 6, 5},
        {"exactly the capacity", 5, 5, false, 5, 5, 4},
        {"one more within 0.2 s", 5, 6, false, 5, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuiverScene s(c.capacity);
        EXPECT_EQ(s.q->_arrowCapacity, c.clamped);
        int taken = 0;
        // No step runs between the releases, so no arrow has landed yet and the item's count must
        // still be 0 below.
        for (int i = 0; i < c.released; ++i) taken += s.Release() ? 1 : 0;
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(s.item->arrowCount, 0);
        s.f.h.StepSeconds(0.25);
        EXPECT_TRUE(s.q->_collect);
        EXPECT_EQ(s.item->arrowCount, c.carried);
        EXPECT_FALSE(s.q->GetComponent<ObjeMove>()->IsEnabled());
        // Landed arrows are counted as they arrive.
        s.f.h.StepSeconds(1.5);
        EXPECT_EQ(s.q->_arrowCount, c.taken);
        EXPECT_EQ(s.q->arrowText->GetText(), std::to_string(c.taken));
        EXPECT_NEAR(s.q->GetTransform().Position().x, ArrowItemController::kLaneX, 0.01);
    }
}

// Three arrows do not fill a capacity of 5, so it is the trigger that sends the quiver off. It
// hands over the full 3, not one fewer as a filled quiver does.
TEST(QuiverCollectableController, CollectTriggerSendsItOffAtOnceWithWhatItHolds) {
    QuiverScene s(5);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(s.Release());
    engine::SceneObject& collector = engine::SceneObject::Create("Collector");
    collector.SetTag("Collect");
    auto& box = collector.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    collector.GetTransform().SetPosition({0, 0.8f, 10});
    s.f.h.StepSeconds(0.05);
    EXPECT_TRUE(s.q->_collect);
    EXPECT_EQ(s.item->arrowCount, 3);
    EXPECT_FALSE(s.q->arrowText->Owner().IsActiveSelf());
    // Filling it up later hands nothing over again.
    for (int i = 0; i < 3; ++i) s.Release();
    s.f.h.StepSeconds(0.3);
    EXPECT_EQ(s.item->arrowCount, 3);
}

TEST(QuiverWallController, ShowsOneArrowPerTenthOfASecondUpToItsPlaces) {
    TrackFixture f;
    tracktest::TrackJournal journal;
    engine::SceneObject& w = f.Place("Track/QuiverWall", {-6.8f, 0, 30});
    auto* wall = w.GetComponent<QuiverWallController>();
    // Eight places are fewer than the 12 arrows carried, so the display has to stop before the
    // count does.
    wall->spawnList.resize(8);  // eight places
    f.h.Step();
    engine::SceneObject& o = f.Place("Track/ArrowItem", {-6.3f, 0.5f, 20});
    auto* item = o.GetComponent<ArrowItemController>();
    item->arrowCount = 12;
    item->_goForward = true;
    // The reference empties when the item is removed. At about 20 units a second the 10 units to
    // the wall take some 30 frames, so 60 is a loose bound, and the waits below count from the
    // arrival.
    engine::Ref<engine::SceneObject> ref(o);
    for (int i = 0; i < 60 && ref; ++i) f.h.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"CollectArrowRequest:12"});
    f.h.StepSeconds(0.45);
    // One arrow per 0.1 s gives 4 after 0.45 s, half an interval away from the neighbouring
    // counts.
    EXPECT_EQ(wall->arrowList.size(), 4u);
    f.h.StepSeconds(1.0);
    EXPECT_EQ(wall->arrowList.size(), 8u);

    // The simulation replays the burst and hides the arrows.
    TrackFixture::State(GameState::SimulationRun);
    EXPECT_TRUE(wall->poof->IsActiveSelf());
    for (auto& a : wall->arrowList) EXPECT_FALSE(a->IsActiveSelf());
}

TEST(ArrowItemController, CountsOnceAtTheFirstWallEvenWithZeroArrows) {
    TrackFixture f;
    tracktest::TrackJournal journal;
    f.Place("Track/QuiverWall", {-6.8f, 0, 30});
    // The second wall stands half a unit behind the first. 1.5 s would carry the item past both,
    // so a second count would add a line to the journal.
    f.Place("Track/QuiverWall", {-6.8f, 0, 30.5f});
    engine::SceneObject& o = f.Place("Track/ArrowItem", {-6.3f, 0.5f, 20});
    o.GetComponent<ArrowItemController>()->_goForward = true;
    f.h.StepSeconds(1.5);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"CollectArrowRequest:0"});
}

TEST(ArrowItemController, EveryHopEndsInTheSideLaneAndSlidesForward) {
    struct Case {
        const char* name;
        void (ArrowItemController::*release)(int32_t);
        double landed;  // seconds until it is in the lane at the latest
    };
    const Case cases[] = {
        {"SetCountNoDelay", &ArrowItemController::SetCountNoDelay, 1.25},
        {"SetCount", &ArrowItemController::SetCount, 2.55},
        {"SetCountArrow", &ArrowItemController::SetCountArrow, 2.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackFixture f;
        engine::SceneObject& o = f.Place("Track/ArrowItem", {1, 1, 10});
        auto* item = o.GetComponent<ArrowItemController>();
        f.h.Step();
        (item->*c.release)(7);
        EXPECT_EQ(item->arrowCount, 7);
        // The count is stored at once, but the slide starts after the hop, whose length differs by
        // release method.
        f.h.StepSeconds(c.landed);
        ASSERT_TRUE(item->_goForward);
        const engine::Vector3 at = o.GetTransform().Position();
        EXPECT_NEAR(at.x, ArrowItemController::kLaneX, 0.01);
        f.h.StepSeconds(0.5);
        // Ten units in half a second is a forward speed of 20.
        EXPECT_NEAR(o.GetTransform().Position().z - at.z, 10, 0.5);
    }
}
