// A collider's move as the collider index takes it: a box that stays inside
// its fat box keeps both; one that leaves it gets a new fat box; one that
// lands beyond the reach around its fat box has jumped and waits outside the
// tree. Each case lands on, or one float past, one of those bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/harness/Harness.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ColliderIndex.h"

using namespace engine;

namespace {

using Box = ColliderIndex::Box;

bool SameBox(const Box& a, const Box& b) {
    return a.lo == b.lo && a.hi == b.hi;
}

float Below(float x) {
    return std::nextafter(x, -std::numeric_limits<float>::infinity());
}

}  // namespace

TEST(ColliderIndex, MoveKeepsRenewsOrJumpsAtTheBoundsOfTheFatBox) {
    struct Case {
        const char* name;
        // The new box, made from the fat box the collider has.
        Box (*make)(const Box& fat);
        bool renewed;
        bool jumped;
    };
    const std::vector<Case> cases = {
        {"exactly the fat box", [](const Box& fat) { return fat; }, false, false},
        {"a float past its lower x bound",
         [](const Box& fat) {
             Box b = fat;
             b.lo.x = Below(fat.lo.x);
             return b;
         },
         true, false},
        {"a float past its upper z bound",
         [](const Box& fat) {
             Box b = fat;
             b.hi.z = std::nextafter(fat.hi.z, std::numeric_limits<float>::infinity());
             return b;
         },
         true, false},
        {"just touching the reach around it",
         [](const Box& fat) {
             Box b = fat;
             b.hi.x = fat.lo.x - ColliderIndex::kJump;
             b.lo.x = b.hi.x - 0.5f;
             return b;
         },
         true, false},
        {"a float beyond that reach",
         [](const Box& fat) {
             Box b = fat;
             b.hi.x = Below(fat.lo.x - ColliderIndex::kJump);
             b.lo.x = b.hi.x - 0.5f;
             return b;
         },
         true, true},
        // Its bounds lie inside the fat box, but upside down it reaches no
        // farther than its upper bound, which is far beyond the reach.
        {"upside down, its upper bound beyond the reach",
         [](const Box& fat) {
             Box b = fat;
             b.lo.x = fat.lo.x + 0.5f;
             b.hi.x = fat.lo.x - 3 * ColliderIndex::kJump;
             return b;
         },
         true, true},
    };
    // Each case through each form of the move: with the box as bounds, and
    // where there is SSE with the centre and bounds as lanes.
    std::vector<bool> lanes = {false};
#if defined(__SSE2__)
    lanes.push_back(true);
#endif
    for (const Case& tc : cases)
        for (const bool inLanes : lanes) {
            SCOPED_TRACE(tc.name);
            SCOPED_TRACE(inLanes ? "in lanes" : "as bounds");
            Harness h;
            auto& object = SceneObject::Create("Zone");
            object.SetActive(false);  // kept out of the physics world's own index
            auto& c = object.AddComponent<BoxCollider>();
            ColliderIndex index;
            index.Insert(c, true);
            const Box start{Vector3(-1), Vector3(1)};
            index.Place(c, btTransform::getIdentity(), btVector3(1, 1, 1), 0, start);
            index.Update();
            index.EndStep();
            ASSERT_EQ(1u, index.TreeColliderCount());
            const Box fat = index.FatBoxOf(0);
            ASSERT_LT(fat.lo.x, start.lo.x);
            ASSERT_GT(fat.hi.z, start.hi.z);

            const Box box = tc.make(fat);
            const btVector3 origin(0.5f, 0.25f, -0.5f);
            uint32_t slot = 0;
            if (!inLanes) {
                slot = index.Move(0, c, origin, box);
            } else {
#if defined(__SSE2__)
                slot = index.Move(0, c, _mm_setr_ps(origin.x(), origin.y(), origin.z(), 0),
                                  _mm_setr_ps(box.lo.x, box.lo.y, box.lo.z, 0),
                                  _mm_setr_ps(box.hi.x, box.hi.y, box.hi.z, 0));
#endif
            }

            EXPECT_EQ(tc.jumped ? 1u : 0u, slot);
            EXPECT_EQ(tc.jumped ? 1u : 0u, index.WaitingColliderCount());
            EXPECT_EQ(tc.jumped ? 0u : 1u, index.TreeColliderCount());
            EXPECT_EQ(&c, index[slot].collider);
            EXPECT_EQ(origin, index[slot].pose.getOrigin());
            EXPECT_TRUE(SameBox(box, index.BoxOf(slot)));
            EXPECT_TRUE(index.Moved(slot));
            const std::vector<uint32_t> renewed = index.Renewed();
            EXPECT_EQ(tc.renewed, renewed == std::vector<uint32_t>{slot});
            EXPECT_EQ(tc.renewed, !SameBox(fat, index.FatBoxOf(slot)));
            if (tc.renewed && !tc.jumped) {
                const Box now = index.FatBoxOf(slot);
                EXPECT_LE(now.lo.x, box.lo.x);
                EXPECT_LE(box.hi.z, now.hi.z);
            }
            index.Clear();
        }
}
